#!/usr/bin/env bash
# Frame-rate behaviour of the real player under Xvfb and Mesa: assembles frame_rate.zasm, runs it
# in the player and prints, per sync rate, the frames, the seconds of Timer and the frames per
# second. Expected: 60 frames at rate 30 take about 2 s; rate 0 runs far above 70 per second;
# rate 60 is capped at 70 per second (no real vertical sync under Xvfb).
#   bash bench/frame_rate/run.sh [BUILD_DIR]     (default build-bench, built here if missing)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-bench}"
if [ ! -x "$build/player/zyrplayer" ] || [ ! -x "$build/tools/zyrasm" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYR_TESTS=OFF >/dev/null
  cmake --build "$build" --target zyrplayer zyrasm >/dev/null
fi

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyr-frame-rate.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/app/media" "$tmp/home" "$tmp/docs"
"$build/tools/zyrasm" "$root/bench/frame_rate/frame_rate.zasm" -o "$tmp/app/media/zyrplayer.byc"
cp "$build/player/zyrplayer" "$tmp/app/zyrplayer"

export HOME="$tmp/home" XDG_DOCUMENTS_DIR="$tmp/docs" ZYR_NO_DIALOGS=1
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
cd "$tmp/app"
status=0
if [ -n "${DISPLAY:-}" ]; then
  timeout 120 ./zyrplayer >"$tmp/log" 2>&1 || status=$?
else
  timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" ./zyrplayer >"$tmp/log" 2>&1 || status=$?
fi
out="$(find "$tmp/docs" "$tmp/home" -name frames.txt -type f | head -n 1)"
if [ -z "$out" ]; then
  echo "frame_rate: the program wrote no frames.txt (exit status $status)"; cat "$tmp/log"; exit 1
fi
printf "%-6s %7s %9s %9s\n" rate frames seconds fps
sed 's/\r$//' "$out" | awk '{ printf "%-6g %7d %9.3f %9.1f\n", $1, $2, $3, $2 / $3 }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (a loaded machine oversleeps: frames then run long)"
