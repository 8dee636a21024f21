"""A screen-stream viewer written from the stream protocol, for one player started with
"-scrapper".

  stream_viewer.py WIDTH HEIGHT press PRESS_X PRESS_Y
  stream_viewer.py WIDTH HEIGHT leave

1. Waits for the player's announcement (UDP 45635, i32 999).
2. Joins the session "App Viewer Network" on TCP 5690 at the announcement's source as member
   "viewer" (answering the host's pings on a thread of its own) and waits for "i have stream".
3. Configures: first a device size of 0 x -3 (to be refused), then WIDTH x HEIGHT (message 101).
4. Connects to the frame port (TCP 45635) and checks three frames: u32 JPEG size, u32 device
   width, u32 device height, then a JPEG whose markers and frame header (SOF0) give half the
   device size (each side at most 1024).
5. "press": moves to a place that is not a number, sends an unknown type, presses at
   (PRESS_X, PRESS_Y) (message 1) and reads frames until the player closes;
   "leave": closes both connections after the three frames.
Prints one JSON line with what it saw. Standard library only.
"""
import json
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "net", "peers"))
from wire import Wire  # noqa: E402

ANNOUNCE_PORT = 45635
FRAME_PORT = 45635
SESSION_PORT = 5690


def jpeg_size(data):
    """(width, height) from the SOF0 header of a baseline JPEG, checking SOI and EOI; None when
    the bytes are not such a JPEG."""
    if data[:2] != b"\xff\xd8" or data[-2:] != b"\xff\xd9":
        return None
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            return None
        marker = data[i + 1]
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker == 0xC0:
            height, width = struct.unpack(">HH", data[i + 5:i + 9])
            return width, height
        i += 2 + length
    return None


def connect(address, port):
    """Connects, retrying for a while: the announcement can arrive before the player's sockets
    listen (a slow start, e.g. a sanitizer build)."""
    deadline = time.time() + 15
    while True:
        try:
            return socket.create_connection((address, port), timeout=10)
        except ConnectionRefusedError:
            if time.time() > deadline:
                raise
            time.sleep(0.1)


class Session:
    """The member side of the session, read on its own thread."""

    def __init__(self, address):
        self.conn = connect(address, SESSION_PORT)
        self.conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.wire = Wire(self.conn)
        name = b"viewer"
        self.conn.sendall(struct.pack("<I", len(name)) + name)
        assert self.wire.u32() == 1
        self.id = self.wire.u32()
        self.names = {}
        for _ in range(self.wire.u32()):
            client, cname = self.wire.u32(), self.wire.string()
            for _ in range(self.wire.u32()):
                self.wire.string()
                self.wire.u32()
                self.wire.u32()
                self.wire.u32()
            self.names[client] = cname
        self.texts = []
        self.lock = threading.Lock()
        self.closed = False
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        self.conn.settimeout(None)
        try:
            while True:
                code = self.wire.u32()
                if code == 0:
                    for _ in range(self.wire.u32()):
                        self.wire.u32()
                        self.wire.f32()
                    self.send(struct.pack("<I", 0))
                elif code == 1:
                    self.wire.u32()
                    self.wire.string()
                elif code == 4:
                    self.wire.u32()
                elif code == 5:
                    sender, length = self.wire.u32(), self.wire.u32()
                    payload = self.wire.exact(length)
                    text = payload[4:4 + struct.unpack("<I", payload[:4])[0]].decode("latin-1")
                    with self.lock:
                        self.texts.append([self.names.get(sender, sender), text])
                elif code == 6:
                    pass
                else:
                    break
        except (EOFError, OSError):
            pass
        self.closed = True

    def send(self, data):
        with self.lock:
            self.conn.sendall(data)

    def message(self, payload):
        self.send(struct.pack("<IIII", 5, self.id, 1, len(payload)) + payload)


def main():
    width, height, mode = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    seen = {}
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    udp.bind(("", ANNOUNCE_PORT))
    udp.settimeout(30)
    data, source = udp.recvfrom(64)
    seen["announcement"] = struct.unpack("<i", data[:4])[0]
    session = Session(source[0])
    seen["host"] = session.names.get(1)
    deadline = time.time() + 4
    while time.time() < deadline and not any(t == ["server", "i have stream"] for t in session.texts):
        time.sleep(0.05)
    seen["i_have_stream"] = any(t == ["server", "i have stream"] for t in session.texts)

    session.message(struct.pack("<iii", 101, 0, -3))
    session.message(struct.pack("<iii", 101, width, height))
    frames = connect(source[0], FRAME_PORT)
    wire = Wire(frames)
    seen["frames"] = []
    pressed = False
    try:
        for count in range(600):
            size, device_width, device_height = wire.u32(), wire.u32(), wire.u32()
            jpeg = wire.exact(size)
            if len(seen["frames"]) < 3:
                seen["frames"].append([device_width, device_height, jpeg_size(jpeg)])
            if count == 3 and mode == "leave":
                frames.close()
                session.conn.close()
                seen["left"] = True
                break
            if count == 3 and not pressed:
                # Coordinates that are not numbers and a type nobody knows change nothing.
                session.message(struct.pack("<iff", 3, float("nan"), float("inf")))
                session.message(struct.pack("<iff", 77, 1.0, 2.0))
                session.message(struct.pack("<iff", 1, float(sys.argv[4]), float(sys.argv[5])))
                pressed = True
    except (EOFError, OSError):
        seen["stream_end"] = "closed"
    print(json.dumps(seen), flush=True)


main()
