#!/usr/bin/env bash
# End-to-end run of the real player binary under the test run's X server.
#   e2e_player.sh ZYRPLAYER ZYRASM
# 1. Without its application file the player reports "Application file does not exist" and ends
#    with exit code 0; without a display it ends with a non-zero code.
# 2. With a program that never ends, the window with the setup's title opens; a second copy with
#    the same title ends at once without a window; SIGTERM ends the first copy normally.
# 3. A program that ends makes the player exit; an error stops the program with its line shown;
#    an error in error mode 2 is shown as an uncaught exception and ends the player.
set -u
player="$1"
asm="$2"
source "$(dirname "$0")/../support/screen_required.sh"
require_display player_e2e
for tool in xdotool timeout; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
export ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
# The read area is the executable's folder, so the player runs from a copy.
cp "$player" "$work/zyrplayer"
cd "$work"
title="zyr e2e $$ $RANDOM"
printf 'title=%s\nwidth=200\nheight=150\n' "$title" > setup.zyc

# 1. No application file.
timeout 60 ./zyrplayer 2> missing.err
rc=$?
[ "$rc" -eq 0 ] || fail "player without application file exited with $rc"
grep -q "Application file does not exist" missing.err || fail "no 'Application file does not exist' report"

# Without a display the player cannot start: a non-zero exit code, not a silent success.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 ./zyrplayer 2> nodisplay.err
rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "player without a display exited with $rc"
grep -q "display" nodisplay.err || fail "no report of the missing display"

# 2. A program that runs until the window closes.
mkdir -p media
printf 'loop: sync\n  jmp loop\n' > loop.zasm
"$asm" loop.zasm -o media/zyrplayer.byc 2> asm.err || fail "could not assemble the test program"
./zyrplayer 2> first.err &
first=$!
pids+=("$first")
window=""
for _ in $(seq 1 200); do
  window="$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  kill -0 "$first" 2>/dev/null || fail "first player ended early"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled '$title' appeared"

start=$(date +%s%N)
timeout 20 ./zyrplayer 2> second.err
rc=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$rc" -eq 0 ] || fail "second copy exited with $rc"
[ "$elapsed_ms" -lt 5000 ] || fail "second copy took ${elapsed_ms} ms to give way"
[ "$(xdotool search --name "^${title}\$" 2>/dev/null | wc -l)" -eq 1 ] || fail "second copy opened a window"
kill -0 "$first" 2>/dev/null || fail "first player ended when the second started"

kill -TERM "$first"
for _ in $(seq 1 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
kill -0 "$first" 2>/dev/null && fail "first player did not end on SIGTERM"
wait "$first"
rc=$?
[ "$rc" -eq 0 ] || fail "first player exited with $rc after SIGTERM"

# 3. Programs that end, fail, or throw. Each must end the player by itself with exit code 0.
run_program() {  # NAME SOURCE
  printf '%b' "$2" > "$1.zasm"
  "$asm" "$1.zasm" -o media/zyrplayer.byc 2> "$1.asm.err" || fail "could not assemble $1"
  timeout 60 ./zyrplayer 2> "$1.err"
  rc=$?
  [ "$rc" -eq 0 ] || fail "$1: player exited with $rc"
}
run_program ends '  sync\n  end\n'
run_program fails '.var i f\n  sync\n  f = OpenToRead "a:b"\nloop: sync\n  jmp loop\n'
grep -q "Invalid path for OpenToRead file, must be a relative path at line 3" fails.err ||
  fail "the error was not shown with its line"
run_program throws '.var i f\n  SetErrorMode 2\n  f = OpenToRead "a:b"\nloop: sync\n  jmp loop\n'
grep -q "Uncaught exception: " throws.err || fail "no 'Uncaught exception' report"
grep -q "Invalid path for OpenToRead file, must be a relative path" throws.err || fail "the exception lost its text"
echo "PASS"
