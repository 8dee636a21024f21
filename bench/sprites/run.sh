#!/usr/bin/env bash
# Sprite benchmark: N sprites sharing one texture, each moved and rotated every frame, without a
# frame-rate limit, in the player (sprites.zasm) and in LOVE 11.4 (love/), both under one Xvfb
# with Mesa's software OpenGL and a 1024x768 window. Prints per N the frames per second of both,
# their ratio, the CPU milliseconds per frame of both, where the player's frame time goes, and
# the draw calls of one frame on each side.
#
# CPU per frame: each side runs twice, once with the timed frames and once with the warm-up
# only; the difference of the process's user+system CPU, divided by the timed frames, leaves out
# start-up, image loading, sprite creation and warm-up.
#
#   bash bench/sprites/run.sh [BUILD_DIR]      (default: build-player, built with scripts/build.sh player)
#   SIZES="1000 10000 50000" to change the sprite counts.
#   SWITCH=100: runs of 100 sprites alternate between two textures (a texture change every 100
#   sprites); 0 (the default) draws every sprite from one texture.
#   ROUNDS=3: timed runs per side and N, alternating player and LOVE; the frames per second shown
#   are the medians (single runs on a shared machine swing by a third).
#   NOOP=1: both sides run on Mesa's no-op driver (GALLIUM_NOOP), which takes every GL call
#   through Mesa's state tracker and then discards the drawing. The software rasterizer shades
#   vertices and bins triangles inside the draw call, on the calling thread, so with it "draw"
#   is mostly Mesa's; without it what is left is the program's own cost plus the GL interface,
#   as on a machine where a graphics card does the drawing. Frames are then empty.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-}"
bash "$root/scripts/install_packages.sh" love python3 xvfb xauth imagemagick >&2
if [ -z "$build" ]; then
  build="$root/build-player"
  bash "$root/scripts/build.sh" player zyrplayer zyrasm >/dev/null
fi
for tool in "$build/player/zyrplayer" "$build/tools/zyrasm"; do
  [ -x "$tool" ] || { echo "sprites: $tool is missing"; exit 1; }
done

sizes="${SIZES:-1000 10000 50000}"
rounds="${ROUNDS:-3}"
warmup=10
frames_for() {  # timed frames per sprite count: enough for a steady figure, bounded run time
  if [ "$1" -le 2000 ]; then echo 200; elif [ "$1" -le 20000 ]; then echo 100; else echo 40; fi
}

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyr-sprites.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/app/media" "$tmp/home" "$tmp/docs" "$tmp/out"
cp "$build/player/zyrplayer" "$tmp/app/zyrplayer"
printf 'title=sprites\nwidth=1024\nheight=768\nfullscreen=0\n' >"$tmp/app/setup.zyc"
# A 32x32 RGBA image with a gradient and a transparent corner, shared by every sprite.
bash "$root/bench/sprites/sprite_image.sh" "$tmp/app/media/sprite.png"

for n in $sizes; do
  f="$(frames_for "$n")"
  for timed in "$f" 0; do
    sed "s/@N@/$n/g; s/@FRAMES@/$timed/g; s/@WARMUP@/$warmup/g; s/@SWITCH@/${SWITCH:-0}/g" "$root/bench/sprites/sprites.zasm" \
      >"$tmp/sprites-$n-$timed.zasm"
    "$build/tools/zyrasm" "$tmp/sprites-$n-$timed.zasm" -o "$tmp/sprites-$n-$timed.byc"
  done
done

# Runs a command and writes "user+system seconds" of it (and its children) to $1.
cat >"$tmp/cpu.py" <<'PY'
import resource, subprocess, sys
status = subprocess.call(sys.argv[2:])
r = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(sys.argv[1], "w") as f:
    f.write("%.4f\n" % (r.ru_utime + r.ru_stime))
sys.exit(status)
PY

# Everything below runs inside one Xvfb: player and LOVE alternate per N.
cat >"$tmp/inner.sh" <<'SH'
set -u
tmp="$1"; root="$2"; warmup="$3"; rounds="$4"; shift 4
cd "$tmp/app"
for size_frames in "$@"; do
  n="${size_frames%:*}"; f="${size_frames#*:}"
  # The timed runs (rounds of them), then one warm-up-only run per side for the CPU baseline.
  runs=()
  for r in $(seq "$rounds"); do runs+=("$f:$r"); done
  runs+=("0:1")
  for run in "${runs[@]}"; do
    timed="${run%:*}"; r="${run#*:}"
    cp "$tmp/sprites-$n-$timed.byc" media/zyrplayer.byc
    find "$tmp/docs" "$tmp/home" -name sprites.txt -type f -delete
    timeout 600 python3 "$tmp/cpu.py" "$tmp/out/zyr-cpu-$n-$timed-$r" ./zyrplayer \
      >>"$tmp/out/zyr.log" 2>&1 || echo "player N=$n frames=$timed: exit $?" >>"$tmp/out/zyr.log"
    out="$(find "$tmp/docs" "$tmp/home" -name sprites.txt -type f | head -n 1)"
    [ -n "$out" ] && sed 's/\r$//' "$out" >"$tmp/out/zyr-$n-$timed-$r"
    timeout 600 python3 "$tmp/cpu.py" "$tmp/out/love-cpu-$n-$timed-$r" \
      love "$root/bench/sprites/love" "$n" "$timed" "$warmup" "$tmp/out/love-$n-$timed-$r" \
      "$tmp/app/media/sprite.png" "${SWITCH:-0}" >>"$tmp/out/love.log" 2>&1 \
      || echo "love N=$n frames=$timed: exit $?" >>"$tmp/out/love.log"
  done
done
SH

specs=()
for n in $sizes; do specs+=("$n:$(frames_for "$n")"); done
export HOME="$tmp/home" XDG_DOCUMENTS_DIR="$tmp/docs" ZYR_NO_DIALOGS=1
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
[ "${NOOP:-0}" = 1 ] && export GALLIUM_NOOP=1
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/inner.sh" "$tmp" "$root" "$warmup" "$rounds" "${specs[@]}"

# The round whose seconds are the median of one side's timed runs.
median_round() {  # prefix (zyr or love), n, frames; the seconds are field 3
  for r in $(seq "$rounds"); do
    if [ -s "$tmp/out/$1-$2-$3-$r" ]; then echo "$(cut -d' ' -f3 "$tmp/out/$1-$2-$3-$r") $r"; fi
  done | sort -g | awk '{ line[NR] = $2 } END { if (NR) print line[int((NR + 1) / 2)] }'
}

echo "renderer: $(grep -m1 '^renderer:' "$tmp/out/love.log" | cut -d' ' -f2- || true)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
[ "${NOOP:-0}" = 1 ] && echo "GL: Mesa's no-op driver (drawing discarded)"
printf "%-6s %6s %9s %9s %7s %11s %11s   %-31s %s\n" N frames zyr_fps love_fps ratio zyr_cpu_ms \
  love_cpu_ms "zyr ms/frame: update draw present rest" "draw calls zyr/love"
status=0
for n in $sizes; do
  f="$(frames_for "$n")"
  zr="$(median_round zyr "$n" "$f")"; lr="$(median_round love "$n" "$f")"
  if [ -z "$zr" ] || [ -z "$lr" ] || [ ! -s "$tmp/out/zyr-cpu-$n-0-1" ] || [ ! -s "$tmp/out/love-cpu-$n-0-1" ]; then
    echo "$n: a run wrote no result"; status=1; continue
  fi
  read -r _ zf zs zu zd zp zc <"$tmp/out/zyr-$n-$f-$zr"
  read -r _ lf ls lc <"$tmp/out/love-$n-$f-$lr"
  zc1="$(cat "$tmp/out/zyr-cpu-$n-$f-$zr")"; zc0="$(cat "$tmp/out/zyr-cpu-$n-0-1")"
  lc1="$(cat "$tmp/out/love-cpu-$n-$f-$lr")"; lc0="$(cat "$tmp/out/love-cpu-$n-0-1")"
  awk -v n="$n" -v f="$f" -v zs="$zs" -v ls="$ls" -v zu="$zu" -v zd="$zd" -v zp="$zp" \
      -v zc1="$zc1" -v zc0="$zc0" -v lc1="$lc1" -v lc0="$lc0" -v zc="$zc" -v lc="$lc" 'BEGIN {
    zfps = f / zs; lfps = f / ls
    ms = 1000 / f
    printf "%-6d %6d %9.1f %9.1f %7.2f %11.2f %11.2f   %6.2f %6.2f %7.2f %6.2f      %s/%s\n", n, f,
      zfps, lfps, zfps / lfps, (zc1 - zc0) * ms, (lc1 - lc0) * ms, zu * ms, zd * ms, zp * ms,
      (zs - zu - zd - zp) * ms, zc, lc
  }'
done
echo "(update: sprite update; draw: building vertices and issuing GL calls; present: buffer swap,"
echo " where the software rasterizer does the queued drawing; rest: the program moving the sprites)"
if grep -q 'exit' "$tmp/out/zyr.log" "$tmp/out/love.log"; then
  echo "--- player log"; tail -n 20 "$tmp/out/zyr.log"; echo "--- love log"; tail -n 20 "$tmp/out/love.log"
fi
exit "$status"
