#!/usr/bin/env bash
# Physics step benchmark: a many-island scene (400 separate stacks of 3 boxes) and a 20-row
# pyramid, 600 steps of 1/60 s each, stepped by the library's own b2World::Step ("stock"), by the
# engine's step with 1 and 2 island workers (physics_bench) and by LOVE 11.4's World:update on the
# same scenes (love/). ROUNDS rounds (default 5), each running every side once, alternating, so
# that all sides see the same load; prints the medians and the ratios.
#
# On this shared machine the sides run under a real-time scheduling class (chrt -f 50) when the
# user may set one, for figures closer to a quiet machine; the load average is printed with them.
#   bash bench/physics/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/install_packages.sh love python3 >&2
bash scripts/build.sh default physics_bench >/dev/null
rounds="${ROUNDS:-5}"
realtime=()
if chrt -f 50 true 2>/dev/null; then realtime=(chrt -f 50); fi

out="$(mktemp -d "${TMPDIR:-/tmp}/zyr-physics-bench.XXXXXX")"
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  timeout 600 "${realtime[@]}" ./build/bench/physics/physics_bench --rounds 1 >>"$out/zyr.txt"
  timeout 600 "${realtime[@]}" love "$root/bench/physics/love" 1 >>"$out/love.txt" 2>&1
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores${realtime:+ (sides run under chrt -f 50)}"
python3 - "$out" <<'PY'
import os, statistics, sys
out = sys.argv[1]
runs = {}
for side_file in ("zyr.txt", "love.txt"):
    for line in open(os.path.join(out, side_file)):
        if line.startswith("result "):
            fields = line.split()
            for pair in fields[2:]:
                side, ms = pair.split("=")
                runs.setdefault(fields[1], {}).setdefault(side, []).append(float(ms))
if not runs:
    print("physics: no results"); print(open(os.path.join(out, "love.txt")).read()[-2000:]); sys.exit(1)
names = {"stock": "stock Box2D Step", "1": "ours, 1 worker", "2": "ours, 2 workers", "love": "LOVE 11.4 World:update"}
for scene, sides in runs.items():
    med = {side: statistics.median(v) for side, v in sides.items()}
    print(f"{scene} (median of {len(sides['1'])} rounds, ms per step)")
    for side in ("stock", "1", "2", "love"):
        if side in med:
            print(f"  {names[side]:24}{med[side]:8.3f}")
    print(f"  ours 1 worker / stock:       {med['1'] / med['stock']:.2f}  (goal <= 1)")
    print(f"  speed-up 2 workers over 1:   {med['1'] / med['2']:.2f}x (goal >= 1.6 on the many-island scene)")
    if "love" in med:
        print(f"  LOVE / ours 1 worker:        {med['love'] / med['1']:.2f}  (above 1: ours is faster)")
        print(f"  LOVE / ours 2 workers:       {med['love'] / med['2']:.2f}")
PY
echo "where the engine's step spends its time (last round):"
grep -E "^(stacks|pyramid) +(stock|[0-9]+ worker)" "$out/zyr.txt" | tail -n 6
