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
"$work/fuzz_decode" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 "$work/corpus"
echo "fuzz: no crash in ${seconds}s ($work)"
