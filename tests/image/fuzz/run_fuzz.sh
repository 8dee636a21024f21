#!/usr/bin/env bash
# Builds the image decoder fuzz target with clang (libFuzzer + ASan + UBSan) and runs it for
# the given number of seconds (default 120) on a corpus seeded with ImageMagick-made files.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
bash "$root/scripts/install_packages.sh" clang imagemagick
seconds="${1:-120}"
work="$(mktemp -d /tmp/zyr-fuzz-XXXXXX)"
mkdir -p "$work/corpus"
src="$root/engine/image"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root" \
  "$root/tests/image/fuzz/fuzz_decode.cpp" "$src/image_decode.cpp" "$src/decode_png.cpp" "$src/decode_jpeg.cpp" \
  "$src/decode_bmp.cpp" "$src/decode_gif.cpp" -lpng -ljpeg -lgif -o "$work/fuzz_decode"
im=/usr/bin/convert-im6.q16
[ -x "$im" ] || im=/usr/bin/convert
"$im" -size 7x5 gradient:red-blue PNG32:"$work/corpus/a.png"
"$im" -size 7x5 gradient:red-blue -colors 4 PNG8:"$work/corpus/b.png"
"$im" -size 7x5 gradient:red-blue JPG:"$work/corpus/c.jpg"
"$im" -size 7x5 gradient:red-blue BMP3:"$work/corpus/d.bmp"
"$im" -size 7x5 gradient:red-blue -alpha set BMP:"$work/corpus/e.bmp"
"$im" -size 7x5 gradient:red-blue -colors 4 -interlace GIF GIF:"$work/corpus/f.gif"
"$im" -size 7x5 gradient:red-blue -colors 4 -type Palette BMP3:"$work/corpus/g.bmp"
# BMP variants: RLE8, the core header, 16-bit masks, a 108-byte header with alpha, 1-bit.
"$im" -size 20x5 gradient:red-blue -type palette -compress RLE BMP3:"$work/corpus/h.bmp"
"$im" -size 7x5 gradient:red-blue -colors 4 -type Palette BMP2:"$work/corpus/i.bmp"
"$im" -size 7x5 gradient:red-blue -define bmp:subtype=RGB565 BMP:"$work/corpus/j.bmp"
"$im" -size 7x5 gradient:red-blue -alpha set -define bmp:subtype=ARGB4444 BMP:"$work/corpus/k.bmp"
"$im" -size 7x5 gradient:red-blue -alpha set -intent undefined -define bmp:format=bmp4 BMP:"$work/corpus/l.bmp"
"$im" -size 7x5 gradient:red-blue -monochrome BMP3:"$work/corpus/m.bmp"
# RLE4 (no common tool writes it): a run, a delta, an absolute run, end of line and end of bitmap.
python3 - "$work/corpus/n.bmp" <<'PY'
import struct, sys
palette = b"".join(struct.pack("<I", c) for c in (0xFF0000, 0x00FF00, 0x0000FF))
pixels = bytes([5, 0x01, 0, 2, 1, 1, 2, 0x22, 0, 0, 0, 3, 0x21, 0x20, 0, 1])
info = struct.pack("<IiiHHIIiiII", 40, 7, 4, 1, 4, 2, len(pixels), 0, 0, 3, 0)
offset = 14 + len(info) + len(palette)
open(sys.argv[1], "wb").write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels)
PY
"$work/fuzz_decode" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 "$work/corpus"
echo "fuzz: no crash in ${seconds}s ($work)"
