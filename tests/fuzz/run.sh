#!/usr/bin/env bash
# Builds the machine fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-fuzz) and runs it for SECONDS (default 300). The seed corpus is every program of
# tests/programs, assembled; new inputs collect in build-fuzz/corpus, crashes in build-fuzz/crashes.
#   bash tests/fuzz/run.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install_packages.sh clang
seconds="${1:-300}"; shift || true
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZYR_SANITIZE=address,undefined,fuzzer-no-link -DZYR_FUZZ=ON >/dev/null
cmake --build build-fuzz --target zyr_fuzz_machine zyrasm zyrrun
# The target runs the machine alone: it must link neither the engine nor a media library
# (zyrrun, which links the engine, shows the check sees it).
bash tests/vm/check_no_engine.sh build-fuzz/tools/zyrrun build-fuzz/engine/*/libzyr_engine_*.a -- \
  build-fuzz/tests/fuzz/zyr_fuzz_machine
mkdir -p build-fuzz/corpus build-fuzz/seeds build-fuzz/crashes
for p in tests/programs/*.zasm; do
  build-fuzz/tools/zyrasm "$p" -o "build-fuzz/seeds/$(basename "$p" .zasm).byc"
done
export ZYR_NO_DIALOGS=1 HOME="$PWD/build-fuzz/home" XDG_DOCUMENTS_DIR="$PWD/build-fuzz/home/docs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$HOME"
build-fuzz/tests/fuzz/zyr_fuzz_machine -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix=build-fuzz/crashes/ "$@" build-fuzz/corpus build-fuzz/seeds
