#!/usr/bin/env bash
# Builds the mesh-file fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-fuzz) and runs it for SECONDS (default 300). Seeds: a small ".obj" and ".ago" mesh (the
# first byte of an input picks the reader); new inputs collect in build-fuzz/mesh-corpus, crashes
# in build-fuzz/crashes.
#   bash tests/fuzz/run_mesh.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install_packages.sh clang
seconds="${1:-300}"; shift || true
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZYR_SANITIZE=address,undefined,fuzzer-no-link -DZYR_FUZZ=ON >/dev/null
cmake --build build-fuzz --target zyr_fuzz_mesh_files
mkdir -p build-fuzz/mesh-corpus build-fuzz/mesh-seeds build-fuzz/crashes
printf '\0v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1 4//1\n' >build-fuzz/mesh-seeds/quad.obj
printf '\1Object{VertexCount{3}Position{1,2,3}IndexCount{3}Indices{0,1,2}VertexAttrib{Name{"position"}Type{"float"}Components{3}Data{0,0,0,1,0,0,0,1,0}}VertexAttrib{Name{"c"}Type{"ubyte"}Components{4}Normalize{"yes"}Data{1,2,3,4,5,6,7,8,9,10,11,12}}Skip{"}"{}}}' >build-fuzz/mesh-seeds/tri.ago
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
build-fuzz/tests/fuzz/zyr_fuzz_mesh_files -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix=build-fuzz/crashes/ "$@" build-fuzz/mesh-corpus build-fuzz/mesh-seeds
