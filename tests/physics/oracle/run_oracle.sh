#!/usr/bin/env bash
# Compares the engine's world step with the stock physics library's, scene by scene.
#
#   run_oracle.sh ENGINE_RUNNER SCENE...
#
# The oracle is scene_step.cpp built here against the system's stock library (its own headers,
# its shared library) as a program of its own, so the engine's build settings never meet it.
# Both programs print every body's position, angle and velocities after every step; every
# value must agree within a small tolerance (continuous collision is off in both, where the
# two steps do the same arithmetic).
set -euo pipefail
engine="$1"; shift
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyroracle.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
if [ ! -f /usr/include/box2d/box2d.h ]; then
  echo "the stock physics library is missing: run bash scripts/setup.sh (package libbox2d-dev)"
  exit 1
fi
g++ -std=c++17 -O2 -o "$tmp/oracle" "$here/scene_step.cpp" -lbox2d
for scene in "$@"; do
  name="$(basename "$scene" .txt)"
  "$tmp/oracle" "$scene" >"$tmp/$name.oracle"
  "$engine" "$scene" >"$tmp/$name.engine"
  python3 - "$tmp/$name.oracle" "$tmp/$name.engine" "$name" <<'PY'
import sys
oracle = [l.split() for l in open(sys.argv[1])]
engine = [l.split() for l in open(sys.argv[2])]
name = sys.argv[3]
if len(oracle) != len(engine) or not oracle:
    sys.exit(f"{name}: {len(engine)} lines from the engine, {len(oracle)} from the oracle")
exact = 0
worst = 0.0
for o, e in zip(oracle, engine):
    if o[:2] != e[:2]:
        sys.exit(f"{name}: line order differs: {o[:2]} vs {e[:2]}")
    for a, b in zip(o[2:], e[2:]):
        a, b = float(a), float(b)
        diff = abs(a - b)
        worst = max(worst, diff)
        if diff > 1e-4 * max(1.0, abs(a)):
            sys.exit(f"{name}: step {o[0]} body {o[1]}: engine {e[2:]} oracle {o[2:]}")
    exact += o == e
print(f"{name}: {len(oracle)} body states within tolerance, {exact} bit-identical, largest difference {worst:g}")
PY
done
