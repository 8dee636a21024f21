#!/usr/bin/env bash
# The real player in standby mode ("-wait") against a development environment written from the
# link protocol (peers/dev_env.py), inside a private network namespace with its own X server.
#   e2e_front_end.sh ZYRPLAYER ZYRASM
# One player goes through: a handshake with network port 0 (it stays in standby and announces
# again); application names that are too long for the player or not a plain file name (refused,
# the player announces again); a full receive-and-run cycle (the program writes a file); a program that fails (its
# error is shown, the player returns to standby); a transfer cut mid-file (back to standby); an
# program that runs until the exit gesture (a press held at the top) returns the player to
# standby; an offer from a host not named "server" (ignored); and the power button, which ends it.
set -u
player="$(realpath "$1")"
asm="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/screen_required.sh"
run_on_own_x_server "$0" "$@"
require_display front_end_e2e
fail() { echo "FAIL: $*"; [ -n "${ZYR_DEBUG_E2E:-}" ] && { find "$work" | head -50; cat "$work"/*.seen; }; [ -n "${work:-}" ] && [ -f "$work/player.err" ] && { echo "--- player stderr (end)"; tail -n 40 "$work/player.err"; }; exit 1; }

# Everything below broadcasts: it runs only in a network namespace of its own.
source "$here/../support/private_network.sh"
enter_private_network "$0" "$@"
for tool in xdotool timeout python3; do command -v "$tool" >/dev/null || fail "$tool is missing"; done

work="$(mktemp -d)"
player_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
export HOME="$work/home" ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
cp "$player" "$work/zyrplayer"
cd "$work"
title="zyr front end $$"
printf 'title=%s\nwidth=200\nheight=150\n' "$title" > setup.zyc

assemble() {  # NAME SOURCE
  printf '%b' "$2" > "$1.zasm"
  "$asm" "$1.zasm" -o "$1.byc" 2> "$1.asm.err" || fail "could not assemble $1"
}
assemble writes '.var i f\n  sync\n  f = OpenToWrite "pushed.txt"\n  WriteLine f, "ran"\n  CloseFile f\n  end\n'
assemble fails '.var i f\n  sync\n  f = OpenToRead "a:b"\nloop: sync\n  jmp loop\n'
assemble loops '.var i f\n  f = OpenToWrite "looping.txt"\n  CloseFile f\nloop: sync\n  jmp loop\n'

# The environment's plan and what it saw.
visit() {  # NAME JSON
  printf '%s' "$2" > "$1.plan"
  timeout 90 python3 "$here/peers/dev_env.py" "$1.plan" > "$1.seen" 2> "$1.peer.err" ||
    { cat "$1.peer.err"; fail "$1: the environment peer failed"; }
  kill -0 "$player_pid" 2>/dev/null || fail "$1: the player ended"
}
seen() {  # NAME PYTHON-EXPRESSION over the dict s
  python3 -c "import json,sys; s=json.load(open('$1.seen')); sys.exit(0 if ($2) else 1)" ||
    fail "$1: expected $2, the environment saw $(cat "$1.seen")"
}

./zyrplayer -WAIT 2> player.err &
player_pid=$!

visit port0 '{"network_port": 0, "app_name": "nothing"}'
seen port0 's["announced"] and s["handshake_closed"] and s["standby_again"]'

long_name="$(printf 'n%.0s' $(seq 1 600))"
visit long "{\"network_port\": 1, \"app_name\": \"$long_name\", \"join_seconds\": 2}"
seen long 's["announced"] and s["joined"] is False and s["standby_again"]'
grep -q "The development environment sent an application name that is too long" player.err || fail "no report of the long name"
visit path '{"network_port": 1, "app_name": "../escape", "join_seconds": 2}'
seen path 's["announced"] and s["joined"] is False and s["standby_again"]'
grep -q "application name that is not a plain file name" player.err || fail "no report of the path in the name"

visit cycle "{\"network_port\": 1, \"app_name\": \"pushedapp\", \"files\": [{\"path\": \"pushedapp\", \"source\": \"$work/writes.byc\"}]}"
seen cycle 's["member"] == "interpreterWIN" and s["requested_app"] and s["messages"] == [[1, "i want app"]]'
seen cycle 's["device"] == "windows" and s["requested"] == [0] and s["standby_again"]'
written="$(find "$HOME" -name pushed.txt -path '*pushedapp*' | head -n 1)"
[ -n "$written" ] && grep -q "^ran" "$written" || fail "the received program did not run (no pushed.txt)"

visit failing "{\"network_port\": 1, \"app_name\": \"failapp\", \"files\": [{\"path\": \"failapp\", \"source\": \"$work/fails.byc\"}]}"
seen failing 's["requested_app"] and s["standby_again"]'
grep -q "Invalid path for OpenToRead file, must be a relative path at line 3" player.err ||
  fail "the failing program's error was not shown with its line"

visit cut "{\"network_port\": 1, \"app_name\": \"cutapp\", \"cut_after\": 10, \"files\": [{\"path\": \"cutapp\", \"source\": \"$work/writes.byc\"}]}"
seen cut 's["requested_app"] and s["standby_again"]'
[ -z "$(find "$HOME" -path '*cutapp*' -name cutapp -type f)" ] || fail "a cut transfer left a program file"

window="$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1)"
[ -n "$window" ] || fail "no player window"

# A press held at the top of the screen for more than four seconds stops a running program.
printf '%s' "{\"network_port\": 1, \"app_name\": \"loopapp\", \"standby_seconds\": 30, \"files\": [{\"path\": \"loopapp\", \"source\": \"$work/loops.byc\"}]}" > gesture.plan
timeout 90 python3 "$here/peers/dev_env.py" gesture.plan > gesture.seen 2> gesture.peer.err &
peer_pid=$!
for _ in $(seq 1 300); do [ -n "$(find "$HOME" -name looping.txt)" ] && break; sleep 0.1; done
[ -n "$(find "$HOME" -name looping.txt)" ] || fail "the looping program did not start"
xdotool mousemove --window "$window" 100 2 mousedown 1
sleep 4.6
xdotool mouseup 1
wait "$peer_pid" || { cat gesture.peer.err; fail "gesture: the environment peer failed"; }
seen gesture 's["requested_app"] and s["standby_again"]'

visit impostor '{"network_port": 1, "host_name": "notserver", "app_name": "otherapp", "offer_seconds": 2, "standby_seconds": 1, "files": []}'
seen impostor 's["member"] == "interpreterWIN" and not s["requested_app"] and "messages" not in s'

# The power button in the top-right corner ends the player.
xdotool mousemove --window "$window" 196 4 click 1
for _ in $(seq 1 100); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player_pid" 2>/dev/null && fail "the power button did not end the player"
wait "$player_pid"
rc=$?
player_pid=""
[ "$rc" -eq 0 ] || fail "the player ended with $rc after the power button"
echo "PASS"
