#!/usr/bin/env bash
# The real player run by path, under the test run's X server:
# 1. a program in a "media" folder reads its media, sees the setup.zyc beside "media" and writes
#    into the write area named after it; a program in a folder of its own reads beside itself;
# 2. --watch runs the program again when its file is replaced by rename and when it is rewritten
#    in place (in two writes, never loaded half-written); a file that fails to load and a program
#    that ends leave the player waiting for the next change; without a program path it watches
#    media/<executable name>.byc.
#   e2e_run_by_path.sh ZYRPLAYER ZYRASM
set -u
player="$1"
asm="$2"
source "$(dirname "$0")/../support/screen_required.sh"
require_display player_run_by_path

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
export HOME="$work/home"
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
export ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
docs="$HOME/Documents/ZYR"
mkdir -p "$HOME"
cd "$work"

assemble() {  # OUT.byc SOURCE
  printf '%b' "$2" > "$work/source.zasm"
  "$asm" "$work/source.zasm" -o "$1" 2> "$work/asm.err" || fail "could not assemble for $1"
}
wait_for() {  # FILE WHAT
  for _ in $(seq 1 300); do
    [ -f "$1" ] && return 0
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && fail "the player ended while waiting for $2"
    sleep 0.1
  done
  fail "$2 did not happen"
}

# 1. A shipped layout: the program reads media/data.txt, the setup gives a 200 x 150 window.
copy='.var i f\n.var i w\n.var s line\n.var s text\n  f = OpenToRead "data.txt"\n  line = ReadLine f\n  CloseFile f\n  w = GetDeviceWidth\n  text = IntToText w\n  f = OpenToWrite "out.txt"\n  WriteLine f, line\n  WriteLine f, text\n  CloseFile f\n  end\n'
mkdir -p shipped/media
assemble shipped/media/game.byc "$copy"
printf 'hello\r\n' > shipped/media/data.txt
printf 'title=by path %s\nwidth=200\nheight=150\n' "$$" > shipped/setup.zyc
timeout 60 "$player" shipped 2> shipped.err
rc=$?
[ "$rc" -eq 0 ] || fail "the shipped layout ran with exit code $rc"
[ "$(cat "$docs/game/media/out.txt" 2>/dev/null)" = "$(printf 'hello\r\n200\r')" ] ||
  fail "the shipped program wrote '$(cat "$docs/game/media/out.txt" 2>/dev/null)'"

# A program in its own folder reads beside itself and writes at the root of its write area.
mkdir -p own
assemble own/tool.byc "$copy"
printf 'beside\r\n' > own/data.txt
(cd / && timeout 60 "$player" "$work/own/tool.byc" 2> "$work/own.err")
rc=$?
[ "$rc" -eq 0 ] || fail "the program in its own folder ran with exit code $rc"
grep -q '^beside' "$docs/tool/out.txt" 2>/dev/null || fail "the program in its own folder did not read beside itself"

# 2. --watch. Each version writes its marker file, then runs until replaced (or ends).
marker() {  # N [end]
  local tail='loop: sync\n  jmp loop\n'
  [ "${2:-}" = end ] && tail='  end\n'
  printf '.var i f\n  f = OpenToWrite "v%s.txt"\n  CloseFile f\n%b' "$1" "$tail"
}
mkdir -p live/media
assemble live/media/live.byc "$(marker 1)"
"$player" --watch live/media/live.byc 2> watch.err &
pid=$!
written="$docs/live/media"
wait_for "$written/v1.txt" "the first start"

assemble live/v2.tmp "$(marker 2)"
mv live/v2.tmp live/media/live.byc
wait_for "$written/v2.txt" "the reload after an atomic replace"

# In place, in two writes 0.1 s apart: the first half alone must never be loaded.
assemble live/v3.byc "$(marker 3)"
reports=$(wc -l < watch.err)
python3 - live/v3.byc live/media/live.byc <<'PY'
import sys, time
data = open(sys.argv[1], "rb").read()
with open(sys.argv[2], "wb") as f:
    f.write(data[:600])
time.sleep(0.1)
with open(sys.argv[2], "ab") as f:
    f.write(data[600:])
PY
wait_for "$written/v3.txt" "the reload after an in-place rewrite"
# A reload that works says nothing; a half-written file would fail to load or fail as it runs.
[ "$(wc -l < watch.err)" -eq "$reports" ] || fail "a half-written program was loaded: $(tail -n +$((reports + 1)) watch.err)"

printf 'not a program' > live/media/live.byc
for _ in $(seq 1 100); do grep -q "could not be loaded" watch.err && break; sleep 0.1; done
grep -qF "\"$work/live/media/live.byc\" could not be loaded: " watch.err || fail "the load failure was not reported"

assemble live/v4.tmp "$(marker 4 end)"
mv live/v4.tmp live/media/live.byc
wait_for "$written/v4.txt" "the reload after a failed load"
for _ in $(seq 1 100); do grep -q "The program stopped" watch.err && break; sleep 0.1; done
grep -q "The program stopped; waiting for" watch.err || fail "the end of the program was not reported"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the player ended with its program under --watch"

assemble live/v5.tmp "$(marker 5)"
mv live/v5.tmp live/media/live.byc
wait_for "$written/v5.txt" "the reload after the program ended"

kill -TERM "$pid"
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "the watching player ended with $rc"

# Without a program path: the copy named "solo" watches media/solo.byc beside it.
mkdir -p solo/media
cp "$player" solo/solo
assemble solo/media/solo.byc "$(marker 1)"
(cd / && exec "$work/solo/solo" --watch) 2> solo.err &
pid=$!
wait_for "$docs/solo/media/v1.txt" "the start without a path"
assemble solo/v2.tmp "$(marker 2)"
mv solo/v2.tmp solo/media/solo.byc
wait_for "$docs/solo/media/v2.txt" "the reload without a path"
kill -TERM "$pid"
wait "$pid"
pid=""
echo "PASS"
