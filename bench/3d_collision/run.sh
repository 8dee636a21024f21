#!/usr/bin/env bash
# Builds and runs the collision benchmark: tree build time, and the time per cast of 10,000 ray
# casts (and 10,000 sphere casts) against a 100,000-triangle mesh.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build.sh default bench_3d_collision >/dev/null
./build/bench/3d_collision/bench_3d_collision "$@"
