#!/usr/bin/env bash
# The real player's command line without a display: --help and --version answer on stdout with
# exit code 0, a refused command line gives the error and the usage on stderr with exit code 2,
# and a program path that cannot run gives a message naming it with exit code 1, all before the
# display is needed.
#   e2e_launch_options.sh ZYRPLAYER
set -u
player="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.out "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
export HOME="$work/home"
run() {  # NAME EXPECTED-CODE ARGS...: runs without any display
  local name="$1" want="$2"
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$player" "$@" > "$work/$name.out" 2> "$work/$name.err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "$name: exit code $rc, expected $want"
}

run help 0 --help
grep -q '^Usage: zyrplayer ' "$work/help.out" || fail "--help printed no usage"
grep -q -- '--watch' "$work/help.out" || fail "the usage does not list --watch"
[ -s "$work/help.err" ] && fail "--help wrote to stderr"

run version 0 --version
grep -Eq '^zyrplayer 10000008 \(build ([0-9a-f]{7,}(-modified)?|unknown), [A-Z][a-z]{2} [0-9]{2} [0-9]{4}\)$' \
  "$work/version.out" || fail "--version printed no version with its build"

for refused in "--nope" "--frames 0" "--screenshot nothing.png" "a.byc b.byc"; do
  # shellcheck disable=SC2086
  run refused 2 $refused
  grep -q '^Usage: ' "$work/refused.err" || fail "'$refused': no usage on stderr"
  [ -s "$work/refused.out" ] && fail "'$refused': wrote to stdout"
done
run refused 2 --nope -wait
grep -q "^zyrplayer: unknown option --nope$" "$work/refused.err" || fail "the unknown option is not named"
run refused 2 --watch -WAIT
grep -q "cannot be used with -wait" "$work/refused.err" || fail "--watch was taken with -wait"

mkdir -p "$work/two" "$work/none"
touch "$work/two/a.byc" "$work/two/b.byc" "$work/notes.txt"
run missing 1 "$work/missing.byc"
grep -qF "The program \"$work/missing.byc\" does not exist" "$work/missing.err" || fail "missing program not named"
run two 1 "$work/two"
grep -qF "The folder \"$work/two\" holds several .byc programs (a.byc, b.byc)" "$work/two.err" || fail "two programs"
run none 1 "$work/none"
grep -qF "The folder \"$work/none\" holds no .byc program" "$work/none.err" || fail "no program"
run notes 1 "$work/notes.txt"
grep -qF "\"$work/notes.txt\" is not a program" "$work/notes.err" || fail "a text file taken for a program"

# Without a new option the player still needs its display (the old start-up is unchanged).
run plain 1 -wait
grep -q "display" "$work/plain.err" || fail "no report of the missing display"
echo "PASS"
