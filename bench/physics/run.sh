#!/usr/bin/env bash
# Builds and runs the physics step benchmark: the library's own step against the engine's step
# with 1 and 2 island workers on a many-island scene and a pyramid (600 steps each).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build.sh default physics_bench >/dev/null
./build/bench/physics/physics_bench
