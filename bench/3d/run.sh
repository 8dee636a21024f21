#!/usr/bin/env bash
# 3D benchmark: the scene of scene.zasm (1,000 lit, textured boxes and a 100,000-triangle sphere)
# in the player and in reference_gl_3d (the same meshes, camera, light and window drawn by a plain
# OpenGL 2.1 program through SDL: the ceiling for this renderer), both under one Xvfb with Mesa's
# software OpenGL and a 1024x768 window. Prints the frames per second of both and their ratio,
# ROUNDS times alternating (single runs on a shared machine swing widely; compare within a round).
#   bash bench/3d/run.sh [BUILD_DIR]      (default: build-player, built with scripts/build.sh player)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-}"
bash "$root/scripts/install_packages.sh" xvfb xauth imagemagick >&2
if [ -z "$build" ]; then
  build="$root/build-player"
  bash "$root/scripts/build.sh" player zyrplayer zyrasm reference_gl_3d >/dev/null
fi
frames="${FRAMES:-60}"
warmup=5
rounds="${ROUNDS:-3}"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyr-3d.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/app/media" "$tmp/home" "$tmp/docs"
cp "$build/player/zyrplayer" "$tmp/app/zyrplayer"
printf 'title=3d\nwidth=1024\nheight=768\nfullscreen=0\n' >"$tmp/app/setup.zyc"
convert -size 64x64 gradient:'#ffd040-#2050c0' "PNG32:$tmp/app/media/box.png"
sed "s/@FRAMES@/$frames/g; s/@WARMUP@/$warmup/g" "$root/bench/3d/scene.zasm" >"$tmp/scene.zasm"
"$build/tools/zyrasm" "$tmp/scene.zasm" -o "$tmp/app/media/zyrplayer.byc"

export HOME="$tmp/home" XDG_DOCUMENTS_DIR="$tmp/docs" ZYR_NO_DIALOGS=1
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
cat >"$tmp/rounds.sh" <<SH
set -e
for round in \$(seq $rounds); do
  (cd "$tmp/app" && timeout 600 ./zyrplayer >"$tmp/player.log" 2>&1)
  player="\$(cat "\$(find "$tmp/docs" "$tmp/home" -name scene.txt -type f | head -n 1)")"
  reference="\$("$build/bench/3d/reference_gl_3d" 1024 768 $frames $warmup)"
  python3 - "\$player" "\$reference" <<'PY'
import sys
p = sys.argv[1].split(); r = sys.argv[2].split()
pf = int(p[0]) / float(p[1]); rf = int(r[0]) / float(r[1])
print(f"player {pf:.2f} fps ({p[2]} triangles, {p[3]} vertices a frame, {p[4]}x{p[5]} window)  reference {rf:.2f} fps  player/reference {pf / rf:.2f}")
PY
done
SH
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/rounds.sh"
