#!/usr/bin/env bash
# Builds the input burst benchmark (optimised, in build-bench) and prints the time one frame takes
# to take 10,000 window events and run the frame's input update, and whether any press, release,
# character or position was lost.
#   bash bench/input/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYR_TESTS=OFF >/dev/null
cmake --build build-bench --target input_burst_bench >/dev/null
build-bench/bench/input/input_burst_bench "${1:-50}"
