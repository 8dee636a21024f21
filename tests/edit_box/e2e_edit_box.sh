#!/usr/bin/env bash
# Edit boxes through the real player: xdotool presses at places computed from the boxes'
# placement in edit_boxes.zasm (virtual units equal window pixels there), types Latin-1 text and
# keys; the program's per-frame state file shows focus, text, limits and lost focus, stderr the
# one-time extended-character message, and a screenshot of the window shows password stars drawn
# exactly as the plain text "**".
#   e2e_edit_box.sh ZYRPLAYER ZYRASM PROGRAM
set -u
player="$1"
asm="$2"
program="$3"
source "$(dirname "$0")/../support/screen_required.sh"
require_display edit_box_e2e
run_on_own_x_server "$0" "$@"
for tool in xdotool timeout import compare convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/player.err" ] && { echo "--- stderr"; cat "$work/player.err"; }; exit 1; }

mkdir -p "$work/home" "$work/media"
export HOME="$work/home"
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
export ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
cp "$player" "$work/zyrplayer"
cd "$work"
title="zyr edit boxes $$ $RANDOM"
printf 'title=%s\nwidth=200\nheight=150\n' "$title" > setup.zyc
"$asm" "$program" -o media/zyrplayer.byc 2> asm.err || { cat asm.err; fail "could not assemble $program"; }

./zyrplayer 2> player.err &
pid=$!
window=""
for _ in $(seq 1 200); do
  window="$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the player ended early"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled '$title' appeared"

state=""
# Waits until the program's state line is exactly $1.
expect_state() {
  local line=""
  for _ in $(seq 1 100); do
    [ -z "$state" ] && state="$(find "$HOME" -name state.txt 2>/dev/null | head -n 1)"
    [ -n "$state" ] && line="$(head -n 1 "$state" 2>/dev/null | tr -d "\r")"
    [ "$line" = "$1" ] && return 0
    sleep 0.05
  done
  fail "state '$line', expected '$1' ($2)"
}
# A left press and release at window pixel (x, y); keys then go to the window under the pointer.
press() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

expect_state "0 [] [] 0 0" "nothing focused at start"
# Box 1: inner area (20, 10) 160 x 20. A press right of its (empty) text focuses it.
press 170 20
expect_state "1 [] [] 0 0" "box 1 focused by the press"
xdotool type --delay 80 'héllo'
expect_state "1 [hllo] [] 0 0" "typed; the box has no extended font, so é is taken out"
[ "$(grep -c "This edit box does not support extended characters" player.err)" -eq 1 ] ||
  fail "the extended-character message was not shown exactly once"
xdotool key --delay 80 Left Left
xdotool type --delay 80 'X'
expect_state "1 [hlXlo] [] 0 0" "inserted at the cursor after two Left keys"
xdotool key End
xdotool type --delay 80 '1234567890'
expect_state "1 [hlXlo1234567] [] 0 0" "at most 12 characters"
xdotool key BackSpace
expect_state "1 [hlXlo123456] [] 0 0" "Backspace at the end"

# Box 2 (inner area (20, 45)), in password mode.
press 100 55
expect_state "2 [hlXlo123456] [] 0 1" "box 2 took the focus; box 1 lost it once"
xdotool type --delay 80 'pw'
expect_state "2 [hlXlo123456] [pw] 1 1" "box 2 holds the real text"
xdotool key Return
expect_state "0 [hlXlo123456] [pw] 1 1" "Enter ends a single-line box's focus"

# Box 2's stars look exactly like box 3's plain "**", and not like box 4's plain "pw".
sleep 0.3
import -window "$window" shot.png 2> import.err || fail "no screenshot: $(cat import.err)"
crop() { convert shot.png -crop "160x20+20+$1" +repage "$2"; }
crop 45 password.png
crop 80 stars.png
crop 115 plain.png
same="$(compare -metric AE password.png stars.png null: 2>&1)"
[ "$same" = "0" ] || fail "password box differs from plain '**' in $same pixels"
differ="$(compare -metric AE password.png plain.png null: 2>&1)"
[ "$differ" != "0" ] || fail "password box shows the plain text"

# A press outside every box takes the focus from the box that has it.
press 170 20
expect_state "1 [hlXlo123456] [pw] 1 1" "box 1 again"
press 5 140
expect_state "0 [hlXlo123456] [pw] 1 2" "outside every box: no focus, box 1 lost it again"
kill -0 "$pid" 2>/dev/null || fail "the player ended"
echo "PASS"
