#!/usr/bin/env bash
# The real player started with "-scrapper" against a stream viewer written from the stream
# protocol (peers/stream_viewer.py), inside a private network namespace with its own X server.
#   e2e_screen_stream.sh ZYRPLAYER ZYRASM
# The viewer joins the viewer session, hears "i have stream", configures a device size (a refused
# one first, then one far too large, which is clamped), checks the JPEG frames and presses; the
# program, restarted by the configuration, sees the configured device and the press, and ends,
# which ends the player. A player whose viewer leaves ends; one that no viewer configures within
# five seconds stops streaming and runs on.
set -u
player="$(realpath "$1")"
asm="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/screen_required.sh"
run_on_own_x_server "$0" "$@"
require_display screen_stream_e2e
fail() { echo "FAIL: $*"; [ -n "${work:-}" ] && [ -f "$work/player.err" ] && { echo "--- player stderr (end)"; tail -n 40 "$work/player.err"; }; exit 1; }

# The stream is announced by broadcast: it runs only in a network namespace of its own.
source "$here/../support/private_network.sh"
enter_private_network "$0" "$@"
for tool in timeout python3; do command -v "$tool" >/dev/null || fail "$tool is missing"; done

work="$(mktemp -d)"
player_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/media"
export HOME="$work/home" ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
cp "$player" "$work/zyrplayer"
cd "$work"
printf 'title=zyr stream %s\nwidth=200\nheight=150\n' "$$" > setup.zyc

# Writes the device it sees at every start; on a press writes where, and ends.
cat > stream.zasm <<'PROGRAM'
.var i f
.var i p
.var s t
.var s u
.var f x
  f = OpenToWrite "device.txt"
  p = GetDeviceWidth
  u = IntToText p
  t = DeviceName
  concat u, u, " "
  concat u, u, t
  WriteLine f, u
  CloseFile f
loop: sync
  p = GetPointerPressed
  jnz pressed, p
  jmp loop
pressed:
  f = OpenToWrite "pressed.txt"
  x = GetPointerX
  WriteFloat f, x
  x = GetPointerY
  WriteFloat f, x
  CloseFile f
  end
PROGRAM
"$asm" stream.zasm -o media/zyrplayer.byc 2> asm.err || { cat asm.err; fail "could not assemble the program"; }

./zyrplayer -SCRAPPER 2> player.err &
player_pid=$!
timeout 90 python3 "$here/peers/stream_viewer.py" 100000 70000 press 100 75 > viewer.seen 2> viewer.err ||
  { cat viewer.err; fail "the viewer peer failed"; }
check() {
  python3 -c "import json,sys; s=json.load(open('viewer.seen')); sys.exit(0 if ($1) else 1)" ||
    fail "expected $1, the viewer saw $(cat viewer.seen)"
}
check 's["announcement"] == 999 and s["host"] == "server" and s["i_have_stream"]'
check 'len(s["frames"]) == 3 and all(f[2] == [f[0] // 2, f[1] // 2] for f in s["frames"])'
check 's["frames"][0][:2] == [200, 150] and s.get("stream_end") == "closed"'

for _ in $(seq 1 100); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player_pid" 2>/dev/null && fail "the player did not end with its program"
wait "$player_pid"
rc=$?
player_pid=""
[ "$rc" -eq 0 ] || fail "the player ended with $rc"
device="$(find "$HOME" -name device.txt | head -n 1)"
[ -n "$device" ] && grep -q "^8192 ios" "$device" || fail "the restarted program saw '$(cat "$device" 2>/dev/null)', not the clamped viewer size"
grep -q "Stream viewer sent an invalid device size" player.err || fail "the refused size was not reported"
pressed="$(find "$HOME" -name pressed.txt | head -n 1)"
[ -n "$pressed" ] || fail "the press did not reach the program"
# The press at the window's centre is the centre of the program's 100 x 100 screen.
python3 -c "import struct,sys; x,y=struct.unpack('<ff', open('$pressed','rb').read()[:8]); sys.exit(0 if abs(x-50)<2 and abs(y-50)<2 else 1)" ||
  fail "the press landed at $(od -An -f "$pressed")"

# A viewer that leaves ends the player.
./zyrplayer -scrapper 2> leave.err &
player_pid=$!
timeout 90 python3 "$here/peers/stream_viewer.py" 320 240 leave > leave.seen 2> leave.peer.err ||
  { cat leave.peer.err; fail "the leaving viewer failed"; }
for _ in $(seq 1 100); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player_pid" 2>/dev/null && fail "the player ran on after its viewer left"
wait "$player_pid"
rc=$?
player_pid=""
[ "$rc" -eq 0 ] || fail "the player ended with $rc after its viewer left"

# Nobody configures: five seconds after the stream started the viewer session is gone (the
# session port refuses), while the program runs on.
./zyrplayer -scrapper 2> alone.err &
player_pid=$!
timeout 60 python3 - <<'CHECK' || fail "the viewer session never ended without a configuration"
import socket, time
opened = None
while True:
    try:
        socket.create_connection(("127.0.0.1", 5690), timeout=2).close()
        opened = opened or time.time()
    except OSError:
        if opened is not None:
            break
    time.sleep(0.2)
print("session open for %.1f s" % (time.time() - opened))
CHECK
sleep 1
kill -0 "$player_pid" 2>/dev/null || fail "the player ended when the stream stopped"
echo "PASS"
