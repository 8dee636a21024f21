#!/usr/bin/env python3
"""Writes WAV files, well-formed and malformed, into the folder named on the command line.

Each is a 16-bit mono 22050 Hz sine of 2205 frames (4410 data bytes) unless its name says
otherwise; the malformed ones change one thing about the chunk layout."""
import math
import os
import struct
import sys
import wave

RATE = 22050
FRAMES = 2205
SAMPLES = b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / RATE))) for i in range(FRAMES))


def chunk(name, body, declared=None):
    size = len(body) if declared is None else declared
    pad = b"\0" if len(body) % 2 else b""
    return name + struct.pack("<I", size) + body + pad


def fmt(tag=1, channels=1, bits=16, extra=b""):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, RATE, RATE * align, align, bits) + extra
    return chunk(b"fmt ", body)


def riff(*chunks, form=b"WAVE", magic=b"RIFF"):
    body = form + b"".join(chunks)
    return magic + struct.pack("<I", len(body)) + body


PCM_GUID_TAIL = bytes.fromhex("000000001000800000aa00389b71")
FILES = {
    "plain.wav": riff(fmt(), chunk(b"data", SAMPLES)),
    # An odd-sized chunk is followed by a pad byte that is not part of the next chunk header.
    "odd_list.wav": riff(fmt(), chunk(b"LIST", b"INFOabc"), chunk(b"data", SAMPLES)),
    "chunk_between.wav": riff(fmt(), chunk(b"fact", struct.pack("<I", FRAMES)), chunk(b"data", SAMPLES)),
    "chunk_before_fmt.wav": riff(chunk(b"JUNK", b"x" * 28), fmt(), chunk(b"data", SAMPLES)),
    # Streamed files carry the largest size; only the bytes present are data.
    "oversize_data.wav": riff(fmt(), b"data" + struct.pack("<I", 0xFFFFFFFF) + SAMPLES),
    "extensible.wav": riff(fmt(tag=0xFFFE, extra=struct.pack("<HHI", 22, 16, 4) + struct.pack("<H", 1) + PCM_GUID_TAIL),
                           chunk(b"data", SAMPLES)),
    "adpcm.wav": riff(fmt(tag=2, bits=4), chunk(b"data", SAMPLES[:1000])),
    "short_fmt.wav": riff(chunk(b"fmt ", struct.pack("<HHIIH", 1, 1, RATE, RATE * 2, 2)), chunk(b"data", SAMPLES)),
    "cut_fmt.wav": riff()[:8] + b"WAVEfmt " + struct.pack("<I", 16) + b"\1\0\1\0",
    "no_fmt.wav": riff(chunk(b"data", SAMPLES)),
    "no_data.wav": riff(fmt(), chunk(b"LIST", b"INFO")),
    "not_riff.wav": b"RIFX" + riff(fmt(), chunk(b"data", SAMPLES))[4:],
    "not_wave.wav": riff(fmt(), chunk(b"data", SAMPLES), form=b"AVI "),
    "empty.wav": b"",
}

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, data in FILES.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
# One written by Python's own wave module, stereo 8-bit.
with wave.open(os.path.join(folder, "wave_module.wav"), "wb") as w:
    w.setnchannels(2)
    w.setsampwidth(1)
    w.setframerate(RATE)
    w.writeframes(bytes((128 + (i % 50)) & 0xFF for i in range(2 * FRAMES)))
