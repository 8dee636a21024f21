#!/usr/bin/env bash
# Keyboard, text and mouse through the real player under the test run's X server, driven by
# xdotool, read back from the per-frame log of tests/input/input_log.zasm.
#   e2e_input.sh ZYRPLAYER ZYRASM
set -u
player="$1"
asm="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/screen_required.sh"
require_display input_e2e
run_on_own_x_server "$0" "$@"
for tool in xdotool xmodmap xset timeout python3; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/player.err" ] && cat "$work/player.err"; exit 1; }

mkdir -p "$work/home" "$work/media"
export HOME="$work/home"
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
export ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
cp "$player" "$work/zyrplayer"
cd "$work"
title="zyr input $$ $RANDOM"
printf 'title=%s\nwidth=200\nheight=150\n' "$title" > setup.zyc
"$asm" "$here/input_log.zasm" -o media/zyrplayer.byc 2> asm.err || { cat asm.err; fail "could not assemble the program"; }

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

# Held keys do not repeat. Characters the layout lacks get keys of their own for good: xdotool
# would bind a spare key only while it types, and the player, asleep in its half-second frames,
# would look the key up after it was unbound.
xset r off
xmodmap -e "keycode 253 = eacute" -e "keycode 254 = rightarrow"
# Without a window manager the keyboard follows the pointer: keep it inside the window.
xdotool mousemove --window "$window" --sync 100 75
xdotool windowfocus --sync "$window" 2>/dev/null
sleep 1.5
# Frames last half a second; each step waits for more than two of them.
step() { "$@"; sleep 1.2; }
step xdotool key a                                   # a tap between two frames
step xdotool keydown b; step xdotool keyup b         # held over several frames
# Keypad 5 by its key code: the key symbol KP_5 would be typed with Shift on the keypad key.
xdotool key Num_Lock; step xdotool key 84
xdotool key Num_Lock
step xdotool key F10
step xdotool key Alt_L
step xdotool type 'é'
step xdotool type '→x'                               # no 8-bit form: dropped
step xdotool mousemove --window "$window" --sync 100 75
step xdotool click 1
step xdotool mousemove --window "$window" --sync 10 75   # in the left border
step xdotool click 3
step xdotool click 4
step xdotool click 5
xdotool key Escape
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the player did not end after Escape"
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "player exited with $rc"

log="$(find "$HOME" -name input.log | head -n 1)"
[ -n "$log" ] || fail "the program wrote no input.log"
python3 - "$log" <<'PY' || fail "the log does not show the input as expected"
import re, sys
lines = open(sys.argv[1]).read().split("\n")
frames = []
for line in lines:
    if not line.startswith("F "):
        continue
    m = re.match(r"F (\d+)((?: [+-]\d+)*) C (\d+) M (\S+) (\S+) L (\d{3}) R (\d{3}) P (\d{3}) (\S+) (\S+) T (\d)", line)
    assert m, "malformed line: " + line
    keys = m.group(2).split()
    frames.append({"pressed": [int(k[1:]) for k in keys if k[0] == "+"],
                   "released": [int(k[1:]) for k in keys if k[0] == "-"],
                   "char": int(m.group(3)), "mouse": (m.group(4), m.group(5)), "left": m.group(6),
                   "right": m.group(7), "pointer": m.group(8), "text": m.group(11), "line": line})
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)
def frames_with(kind, key):
    return [i for i, f in enumerate(frames) if key in f[kind]]

for key, name in [(65, "tap of A"), (53, "keypad 5")]:
    p, r = frames_with("pressed", key), frames_with("released", key)
    check(len(p) == 1 and r == [p[0] + 1] if p else False,
          f"{name}: pressed in frames {p}, released in {r} (want one frame, released the next)")
p, r = frames_with("pressed", 66), frames_with("released", 66)
check(len(p) == 1 and len(r) == 1 and r[0] >= p[0] + 2, f"held B: pressed {p}, released {r}")
for key, name in [(18, "Alt"), (121, "F10"), (12, "keypad 5 without Num Lock"), (144, "Num Lock"), (101, "keypad code")]:
    check(not frames_with("pressed", key) and not frames_with("released", key), f"{name} was reported")
check(frames_with("pressed", 27) != [], "Escape was not seen")

chars = []
for f in frames:
    if not chars or chars[-1] != f["char"]:
        chars.append(f["char"])
check(chars == [0, 97, 98, 53, 233, 120], f"last characters {chars}")

def sequence(kind, pattern):
    seq = [f[kind] for f in frames]
    for i in range(len(seq) - len(pattern) + 1):
        if seq[i:i + len(pattern)] == pattern:
            return i
    return -1
i = sequence("left", ["110", "001", "000"])
check(i >= 0 and frames[i]["mouse"] == ("50.0", "50.0"), "left click at the centre: " +
      (frames[i]["line"] if i >= 0 else "no pressed/released pair"))
check(sequence("pointer", ["000", "110", "001", "000"]) == i, "the pointer did not follow the click one frame later")
j = sequence("right", ["110", "001", "000"])
check(j >= 0 and frames[j]["mouse"] == ("-10.0", "50.0"), "right click in the border: " +
      (frames[j]["line"] if j >= 0 else "no pressed/released pair"))
check(sum(1 for f in frames if f["left"] != "000") == 2 and sum(1 for f in frames if f["right"] != "000") == 2,
      "the wheel gave button presses")
check(all(f["text"] == "1" for f in frames), "text input reported as active")
if problems:
    print("\n".join(problems))
    print("\n".join(f["line"] for f in frames))
    sys.exit(1)
PY
echo "PASS"
