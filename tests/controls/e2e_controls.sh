#!/usr/bin/env bash
# Virtual controls under the real pointer: the player runs a program that places a virtual button
# and a virtual joystick and logs, each frame, the button's state and the joystick's x and y; xdotool
# presses the button and drags the joystick past its rim and off it, at positions computed from
# their placement (virtual resolution = window size, so one unit is one pixel).
#   e2e_controls.sh ZYRPLAYER ZYRASM
set -u
player="$1"
asm="$2"
source "$(dirname "$0")/../support/screen_required.sh"
require_display controls_e2e
run_on_own_x_server "$0" "$@"
for tool in xdotool timeout; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/player.err" ] && cat "$work/player.err"; [ -n "${log:-}" ] && [ -f "$log" ] && tail -n 40 "$log"; exit 1; }

mkdir -p "$work/home" "$work/media"
export HOME="$work/home"
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
export ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
cp "$player" "$work/zyrplayer"
cd "$work"
title="zyr controls $$ $RANDOM"
printf 'title=%s\nwidth=200\nheight=150\n' "$title" > setup.zyc

# Button 1 centred at (50, 75), joystick 1 at (140, 75), both 40 wide; 900 frames, then the log
# is closed and the program ends.
cat > controls.zasm <<'ASM'
.var i f
.var i n
.var i c
.var i s
.var f jx
.var f jy
.var s a
.var s b
.var s c2
.var s line
  SetVirtualResolution 200, 150
  AddVirtualButton 1, 50.0, 75.0, 40.0
  AddVirtualJoystick 1, 140.0, 75.0, 40.0
  f = OpenToWrite "controls.log"
  mov.gk n, 0
loop:
  sync
  s = GetVirtualButtonState 1
  jx = GetVirtualJoystickX 1
  jy = GetVirtualJoystickY 1
  a = IntToText s
  b = FloatToTextDecimals jx, 2
  c2 = FloatToTextDecimals jy, 2
  concat line, a, " "
  concat line, line, b
  concat line, line, " "
  concat line, line, c2
  WriteLine f, line
  iadd n, 1, n
  ilt n, 900, c
  jnz loop, c
  CloseFile f
  end
ASM
"$asm" controls.zasm -o media/zyrplayer.byc 2> asm.err || { cat asm.err; fail "could not assemble the program"; }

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
sleep 0.5

# The button: pressed on its face, held while the pointer leaves it, released.
xdotool mousemove --window "$window" 45 80 mousedown 1 sleep 0.4 mousemove --window "$window" 5 5 sleep 0.4 mouseup 1
sleep 0.4
# The joystick: pressed right of its centre, dragged past the rim, then far off it, released.
xdotool mousemove --window "$window" 150 75 mousedown 1 sleep 0.4 mousemove --window "$window" 195 75 sleep 0.4 \
  mousemove --window "$window" 100 10 sleep 0.4 mouseup 1

for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "the player exited with $rc"
log="$(find "$HOME" -name controls.log | head -n 1)"
[ -n "$log" ] || fail "no log written"

# The log's distinct runs, in order: the button goes down and up again; only then does the
# joystick move: half way right (the press), full right (past the rim), still at length 1 towards
# the upper left while the pointer is far off it (it stays held), back to 0 after the release.
python3 - "$log" <<'PY' || fail "the frames do not follow the presses"
import math, sys
rows = [tuple(line.split()) for line in open(sys.argv[1]) if line.strip()]
runs = []
for row in rows:
    if not runs or runs[-1] != row:
        runs.append(row)
print("runs:", " | ".join(" ".join(r) for r in runs))
steps = [
    ("button down", lambda s, x, y: s == "1" and x == "0.00"),
    ("button up", lambda s, x, y: s == "0" and x == "0.00"),
    ("joystick half way", lambda s, x, y: s == "0" and x == "0.50" and y == "0.00"),
    ("joystick at the rim", lambda s, x, y: x == "1.00" and y == "0.00"),
    ("held from far off", lambda s, x, y: float(x) < 0 and float(y) < 0 and abs(math.hypot(float(x), float(y)) - 1) < 0.02),
    ("released", lambda s, x, y: x == "0.00" and y == "0.00"),
]
i = 0
for name, test in steps:
    while i < len(runs) and not test(*runs[i]):
        i += 1
    if i == len(runs):
        print("missing:", name)
        sys.exit(1)
PY
echo "PASS"
