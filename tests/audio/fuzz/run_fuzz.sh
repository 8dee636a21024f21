#!/usr/bin/env bash
# Builds the WAV reader fuzz target with clang (libFuzzer + ASan + UBSan) and runs it for the
# given number of seconds (default 120) on a corpus of the test WAV files and sox-made ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
bash "$root/scripts/install_packages.sh" clang sox python3
seconds="${1:-120}"
work="$(mktemp -d /tmp/zyr-fuzz-wav-XXXXXX)"
mkdir -p "$work/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root" \
  "$root/tests/audio/fuzz/fuzz_wav.cpp" "$root/engine/audio/wav_reader.cpp" -o "$work/fuzz_wav"
python3 "$root/tests/audio/make_wavs.py" "$work/corpus"
sox -n -r 8000 -c 2 -b 24 "$work/corpus/s24.wav" synth 0.01 sine 440
sox -n -r 8000 -c 1 -e floating-point -b 32 "$work/corpus/f32.wav" synth 0.01 sine 440
"$work/fuzz_wav" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 "$work/corpus"
echo "fuzz: no crash in ${seconds}s ($work)"
