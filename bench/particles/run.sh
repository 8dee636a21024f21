#!/usr/bin/env bash
# Particle benchmark: 100,000 living particles in 10 emitters, updated, drawn and presented each
# frame, in the player (particles.zasm) and with LOVE 11.4's particle systems (love/), both under
# one Xvfb with Mesa's software OpenGL and a 1024x768 window. Prints for each side the median of
# ROUNDS runs (alternating player and LOVE): milliseconds per frame for the update, the drawing
# (building vertices and issuing GL calls), the present (where the software rasterizer does the
# queued drawing) and the whole frame, the frames per second, and the ratios LOVE / player
# (above 1: the player is faster).
#
#   bash bench/particles/run.sh [BUILD_DIR]      (default: build-player, built with scripts/build.sh player)
#   FRAMES=60 timed frames per run, ROUNDS=3 runs per side.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-}"
bash "$root/scripts/install_packages.sh" love python3 xvfb xauth >&2
if [ -z "$build" ]; then
  build="$root/build-player"
  bash "$root/scripts/build.sh" player zyrplayer zyrasm >/dev/null
fi
for tool in "$build/player/zyrplayer" "$build/tools/zyrasm"; do
  [ -x "$tool" ] || { echo "particles: $tool is missing"; exit 1; }
done
frames="${FRAMES:-60}"
rounds="${ROUNDS:-3}"
warmup=10

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyr-particles.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/app/media" "$tmp/home" "$tmp/docs" "$tmp/out"
cp "$build/player/zyrplayer" "$tmp/app/zyrplayer"
printf 'title=particles\nwidth=1024\nheight=768\nfullscreen=0\n' >"$tmp/app/setup.zyc"
sed "s/@FRAMES@/$frames/g; s/@WARMUP@/$warmup/g" "$root/bench/particles/particles.zasm" >"$tmp/particles.zasm"
"$build/tools/zyrasm" "$tmp/particles.zasm" -o "$tmp/app/media/zyrplayer.byc"

# Both sides inside one Xvfb, alternating, so that both see the same load.
cat >"$tmp/inner.sh" <<'SH'
set -u
tmp="$1"; root="$2"; frames="$3"; warmup="$4"; rounds="$5"
cd "$tmp/app"
for r in $(seq "$rounds"); do
  find "$tmp/docs" "$tmp/home" -name particles.txt -type f -delete
  timeout 600 ./zyrplayer >>"$tmp/out/zyr.log" 2>&1 || echo "player round $r: exit $?" >>"$tmp/out/zyr.log"
  out="$(find "$tmp/docs" "$tmp/home" -name particles.txt -type f | head -n 1)"
  [ -n "$out" ] && sed 's/\r$//' "$out" >"$tmp/out/zyr-$r"
  timeout 600 love "$root/bench/particles/love" "$frames" "$warmup" "$tmp/out/love-$r" >>"$tmp/out/love.log" 2>&1 \
    || echo "love round $r: exit $?" >>"$tmp/out/love.log"
done
SH
export HOME="$tmp/home" XDG_DOCUMENTS_DIR="$tmp/docs" ZYR_NO_DIALOGS=1
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/inner.sh" "$tmp" "$root" "$frames" "$warmup" "$rounds"

echo "renderer: $(grep -m1 '^renderer:' "$tmp/out/love.log" | cut -d' ' -f2- || true)"
echo "LOVE $(grep -m1 '^window:' "$tmp/out/love.log" || true)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (figures taken under that load)"
python3 - "$tmp/out" "$rounds" <<'PY'
import os, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
def runs(side):
    rows = []
    for r in range(1, rounds + 1):
        path = os.path.join(out, f"{side}-{r}")
        if os.path.exists(path) and os.path.getsize(path):
            n, frames, total, upd, drw, pre, count = open(path).read().split()
            f = int(frames)
            rows.append({"update": float(upd) / f * 1000, "draw": float(drw) / f * 1000,
                         "present": float(pre) / f * 1000, "frame": float(total) / f * 1000,
                         "count": int(count)})
    return rows
zyr, love = runs("zyr"), runs("love")
if not zyr or not love:
    print("particles: a side wrote no result")
    for log in ("zyr.log", "love.log"):
        print(f"--- {log}"); print(open(os.path.join(out, log)).read()[-2000:])
    sys.exit(1)
print(f"{'ms per frame (median)':24}{'player':>10}{'LOVE':>10}{'LOVE/player':>13}")
for key in ("update", "draw", "present", "frame"):
    z = statistics.median(r[key] for r in zyr)
    l = statistics.median(r[key] for r in love)
    print(f"{key:24}{z:10.2f}{l:10.2f}{l / z:13.2f}")
zf = 1000 / statistics.median(r["frame"] for r in zyr)
lf = 1000 / statistics.median(r["frame"] for r in love)
print(f"{'frames per second':24}{zf:10.1f}{lf:10.1f}{zf / lf:13.2f}")
print(f"particles drawn (player) / alive (LOVE) in the last frame: {zyr[-1]['count']} / {love[-1]['count']}")
PY
