#!/usr/bin/env bash
# Builds the image load benchmark (optimised, in build-bench) and prints the load time of a
# 2048x2048 PNG and JPEG against ImageMagick's convert decoding the same files to raw RGBA.
#   bash bench/images/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYR_TESTS=OFF >/dev/null
cmake --build build-bench --target image_load_bench >/dev/null
convert=/usr/bin/convert-im6.q16
[ -x "$convert" ] || convert=convert
work="$(mktemp -d /tmp/zyr-image-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
build-bench/bench/images/image_load_bench "$convert" "$work" "${1:-3}"
