#!/usr/bin/env bash
# The sprite benchmark (sprites.zasm) in the player with a window under Xvfb against the same
# player headless (--headless: an offscreen EGL context, no X server), alternating, ROUNDS times
# each (default 3), under `chrt -f 50` where that is allowed. Prints per sprite count the median
# frames per second of both and their ratio. Mesa's software OpenGL on both sides.
#
#   bash bench/sprites/headless.sh [BUILD_DIR]   (default: build-player, built with scripts/build.sh player)
#   SIZES="1000 10000" to change the sprite counts.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-}"
bash "$root/scripts/install_packages.sh" python3 xvfb xauth imagemagick >&2
if [ -z "$build" ]; then
  build="$root/build-player"
  bash "$root/scripts/build.sh" player zyrplayer zyrasm >/dev/null
fi
sizes="${SIZES:-1000 10000}"
rounds="${ROUNDS:-3}"
frames=100
warmup=10

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyr-sprites-headless.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/app/media" "$tmp/home" "$tmp/out"
cp "$build/player/zyrplayer" "$tmp/app/zyrplayer"
printf 'title=sprites\nwidth=1024\nheight=768\nfullscreen=0\n' >"$tmp/app/setup.zyc"
# A 32x32 RGBA image with a gradient and a transparent corner, shared by every sprite.
bash "$root/bench/sprites/sprite_image.sh" "$tmp/app/media/sprite.png"
for n in $sizes; do
  sed "s/@N@/$n/g; s/@FRAMES@/$frames/g; s/@WARMUP@/$warmup/g; s/@SWITCH@/0/g" "$root/bench/sprites/sprites.zasm" \
    >"$tmp/sprites-$n.zasm"
  "$build/tools/zyrasm" "$tmp/sprites-$n.zasm" -o "$tmp/sprites-$n.byc"
done

cat >"$tmp/inner.sh" <<'SH'
set -u
tmp="$1"; rounds="$2"; shift 2
prio=()
chrt -f 50 true 2>/dev/null && prio=(chrt -f 50)
cd "$tmp/app"
for n in "$@"; do
  cp "$tmp/sprites-$n.byc" media/zyrplayer.byc
  for r in $(seq "$rounds"); do
    for mode in window headless; do
      find "$tmp/home" -name sprites.txt -type f -delete
      if [ "$mode" = headless ]; then
        env -u DISPLAY "${prio[@]}" timeout 600 ./zyrplayer --headless >>"$tmp/out/log" 2>&1
      else
        "${prio[@]}" timeout 600 ./zyrplayer >>"$tmp/out/log" 2>&1
      fi
      out="$(find "$tmp/home" -name sprites.txt -type f | head -n 1)"
      [ -n "$out" ] && tr -d '\r' <"$out" >"$tmp/out/$mode-$n-$r"
    done
  done
done
echo "priority: ${prio[*]:-normal (chrt refused)}"
SH

export HOME="$tmp/home" ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
unset XDG_DOCUMENTS_DIR
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/inner.sh" "$tmp" "$rounds" $sizes

printf "%-6s %12s %14s %7s\n" N window_fps headless_fps ratio
status=0
for n in $sizes; do
  med() {  # median frames per second of one mode's runs
    for r in $(seq "$rounds"); do
      [ -s "$tmp/out/$1-$n-$r" ] && awk '{ printf "%.3f\n", $2 / $3 }' "$tmp/out/$1-$n-$r"
    done | sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
  }
  w="$(med window)"; h="$(med headless)"
  if [ -z "$w" ] || [ -z "$h" ]; then echo "$n: a run wrote no result"; status=1; continue; fi
  awk -v n="$n" -v w="$w" -v h="$h" 'BEGIN { printf "%-6d %12.1f %14.1f %7.2f\n", n, w, h, h / w }'
done
[ "$status" -eq 0 ] || tail -n 20 "$tmp/out/log"
exit "$status"
