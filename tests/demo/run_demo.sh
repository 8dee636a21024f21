#!/usr/bin/env bash
# Plays the demo with the real player for three seconds and checks what it drew.
#
#   run_demo.sh PLAYER MEDIA_DIR
#
# The player and the demo's media are copied into a fresh folder (its own window title, so a demo
# running elsewhere does not count as "already running"), with a private HOME and no dialogs. While
# the demo runs, the screen is captured and searched for the flat colours of the demo's images.
# Without a display: skipped (exit 77), or failed when a screen is required.
set -euo pipefail
player="$1"; media="$2"
source "$(dirname "$0")/../support/screen_required.sh"
require_display demo
for f in zyrplayer.byc ball.png box.png star.png panel.png; do
  if [ ! -f "$media/$f" ]; then echo "demo: $media/$f is missing (build the demo target)"; exit 1; fi
done

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyrdemo.XXXXXX")"
pid=""
cleanup() { if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -p "$tmp/app/media" "$tmp/home"
cp "$player" "$tmp/app/zyrplayer"
cp "$media"/zyrplayer.byc "$media"/*.png "$tmp/app/media/"
title="zyrplayer demo test $$"
printf 'title=%s\nwidth=1024\nheight=768\n' "$title" >"$tmp/app/setup.zyc"
echo 3 >"$tmp/app/media/demo_seconds.txt"

# Pixels of the screenshot within a small tolerance of a colour.
count() {
  convert "$tmp/shot.png" -alpha off -fuzz 6% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
# Whether every colour of the demo covers enough pixels; prints the counts unless "quiet".
probes_pass() {
  local ok=0 colour what least n
  while read -r colour what least; do
    n=$(count "$colour")
    [ "${1:-}" = quiet ] || echo "demo: $what ($colour): $n pixels (at least $least)"
    [ "$n" -ge "$least" ] || ok=1
  done <<'PROBES'
#101830 background 100000
#ff2020 balls 3000
#ffd000 stars 1000
#20c040 box 1500
PROBES
  return $ok
}

export HOME="$tmp/home" XDG_DOCUMENTS_DIR="$tmp/home" ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
cd "$tmp/app"
start=$(date +%s%N)
timeout 60 ./zyrplayer >"$tmp/log" 2>&1 &
pid=$!
# Wait for the window, then capture until the demo's colours are all on the screen: on a loaded
# machine the first frames can come late, so one early capture may show an empty window.
for _ in $(seq 1 100); do
  # The demo renames its window at once ("zyrplayer demo"): either title counts.
  if xdotool search --name "^zyrplayer demo" >/dev/null 2>&1 || ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.1
done
sleep 0.5
while kill -0 "$pid" 2>/dev/null; do
  import -window root "$tmp/next.png" 2>/dev/null && mv "$tmp/next.png" "$tmp/shot.png"
  if [ -f "$tmp/shot.png" ] && probes_pass quiet; then break; fi
  sleep 0.2
done
status=0
wait "$pid" || status=$?
pid=""
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))

fail() { echo "demo: $*"; cat "$tmp/log"; exit 1; }
[ "$status" -eq 0 ] || fail "the player exited with status $status"
# It must have played its three seconds rather than stopping at once.
[ "$elapsed_ms" -ge 3000 ] || fail "the player ended after ${elapsed_ms} ms, before its three seconds"
if grep -q '^\[Error\]' "$tmp/log"; then fail "the demo reported an error"; fi
[ -f "$tmp/shot.png" ] || fail "no screenshot"

probes_pass || fail "the demo's colours are missing from the screen"
echo "demo: ok (${elapsed_ms} ms)"
