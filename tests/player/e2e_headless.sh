#!/usr/bin/env bash
# Scripted runs of the real player binary (tests/player/headless_scene.zasm, 200 x 100 pixels):
#   e2e_headless.sh ZYRPLAYER ZYRASM
# 1. Headless (no DISPLAY, no WAYLAND_DISPLAY) with a fixed frame time and scripted key, pointer
#    and text input: exit 0 after exactly --frames frames, screenshots whose pixels show the
#    input and the clock, the same bytes from a second run.
# 2. The same run in a window on the test run's X server: the same pixels (within 2 per channel).
# 3. Bad input files are refused with their line number and exit code 2; a screenshot of a frame
#    the run never reaches makes the exit code 1.
# 4. With weston installed: the window natively on Wayland (DISPLAY unset) on an output of scale 2
#    gets a drawable, a device size and screenshots of twice the window's size.
# Pixels are read with ImageMagick, not with the player's own reader.
set -u
player="$1"
asm="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/screen_required.sh"
require_display player_headless_e2e
for tool in convert timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

work="$(mktemp -d)"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

export HOME="$work/home" ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
mkdir -p "$HOME" "$work/media"
cp "$player" "$work/zyrplayer"
cd "$work"
"$asm" "$here/headless_scene.zasm" -o media/zyrplayer.byc 2> asm.err || fail "could not assemble the scene"
printf 'title=headless e2e %s\nwidth=200\nheight=100\n' "$$" > setup.zyc
frames_file="$HOME/Documents/ZYR/zyrplayer/media/frames.txt"
# The program writes its lines with CR LF.
frames() { tr -d '\r' < "$frames_file"; }
cat > input.txt <<'INPUT'
# A is held over frames 3 and 4; the left button goes down at (100, 60) before frame 6.
3 key down 65
5 key up 65
6 pointer move 100 60
6 pointer down
7 text "hé"
INPUT
steer=(--frames 8 --fixed-dt 0.05 --input input.txt)

headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 ./zyrplayer --headless "$@"; }

# rgb FILE X Y: the pixel's red, green and blue.
rgb() {
  convert "$1" -alpha off -format "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]" info:
}
# expect FILE X Y R G B: the pixel within 2 per channel.
expect() {
  local got
  got="$(rgb "$1" "$2" "$3")" || fail "cannot read $1"
  read -r r g b <<<"$got"
  for pair in "$r $4" "$g $5" "$b $6"; do
    read -r have want <<<"$pair"
    local d=$((have - want))
    [ "${d#-}" -le 2 ] || fail "$1 at ($2, $3): $got, expected $4 $5 $6"
  done
}
# The scene at frames 4 and 8, at a scale of the 200 x 100 device (1, or 2 on a high-DPI screen).
expect_scene() {  # PREFIX SCALE
  local s="$2"
  expect "${1}4.png" $((60 * s)) $((90 * s)) 200 0 0      # A held: red clear
  expect "${1}4.png" $((70 * s)) $((15 * s)) 255 255 0    # clock 0.15 s: yellow at x 65..75
  expect "${1}4.png" $((90 * s)) $((15 * s)) 200 0 0
  expect "${1}8.png" $((60 * s)) $((90 * s)) 0 0 64       # A released
  expect "${1}8.png" $((90 * s)) $((15 * s)) 255 255 0    # clock 0.35 s: yellow at x 85..95
  expect "${1}8.png" $((70 * s)) $((15 * s)) 0 0 64
  expect "${1}8.png" $((105 * s)) $((65 * s)) 0 255 0     # green square under the pointer
}

# 1. Headless, twice.
headless "${steer[@]}" --screenshot 4:a4.png --screenshot 8:a8.png 2> a.err
rc=$?
[ "$rc" -eq 0 ] || fail "headless run exited with $rc"
[ "$(frames | grep -c '^frame ')" -eq 8 ] || fail "the headless run did not end after 8 frames: $(frames)"
frames | grep -q '^device 200 100$' || fail "headless device size: $(frames | head -n 1)"
# The fixed clock from 0, the pointer mapped into the 100 x 100 virtual screen, the typed text.
frames | sed -n 2p | grep -q '^frame 0.000000 ' || fail "the clock did not start at 0"
frames | sed -n 9p | grep -q '^frame 0.350000 50.000000 60.0000[0-9]* 233$' ||
  fail "frame 8 line: $(frames | sed -n 9p)"
[ "$(convert a4.png -format '%w %h' info:)" = "200 100" ] || fail "screenshot size $(convert a4.png -format '%w %h' info:)"
expect_scene a 1
headless "${steer[@]}" --screenshot 4:b4.png --screenshot 8:b8.png 2> b.err || fail "second headless run failed"
cmp -s a4.png b4.png && cmp -s a8.png b8.png || fail "two headless runs gave different screenshots"

# Without a frame limit SIGTERM ends a headless run normally.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ./zyrplayer --headless --screenshot 1:t1.png 2> term.err &
term_pid=$!
for _ in $(seq 1 300); do [ -s t1.png ] && break; sleep 0.1; done
[ -s t1.png ] || { kill -KILL "$term_pid"; fail "the unlimited headless run drew no frame"; }
kill -TERM "$term_pid"
for _ in $(seq 1 100); do kill -0 "$term_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$term_pid" 2>/dev/null && { kill -KILL "$term_pid"; fail "the headless run did not end on SIGTERM"; }
wait "$term_pid"
rc=$?
[ "$rc" -eq 0 ] || fail "SIGTERM ended the headless run with $rc"

# 2. The same in a window on the X server.
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 ./zyrplayer "${steer[@]}" --screenshot 4:x4.png --screenshot 8:x8.png 2> x.err
rc=$?
[ "$rc" -eq 0 ] || fail "windowed run exited with $rc"
expect_scene x 1
for f in 4 8; do
  for point in "60 90" "70 15" "90 15" "105 65" "150 50" "5 5"; do
    read -r x y <<<"$point"
    read -r r g b <<<"$(rgb "a$f.png" "$x" "$y")"
    expect "x$f.png" "$x" "$y" "$r" "$g" "$b"
  done
done

# 3. Refusals.
printf '1 key down 65\n# fine\n2 pointer wiggle 3 4\n' > bad.txt
headless --frames 2 --input bad.txt 2> bad.err
rc=$?
[ "$rc" -eq 2 ] || fail "a bad input file gave exit code $rc"
grep -q '^bad.txt:3: ' bad.err || fail "the bad line was not named"
headless --frames 2 --input missing.txt 2> missing.err
[ $? -eq 2 ] || fail "a missing input file was not refused"
grep -q 'missing.txt' missing.err || fail "the missing file was not named"
headless --frames 3 --screenshot 5:never.png 2> never.err
rc=$?
[ "$rc" -eq 1 ] || fail "a screenshot never taken gave exit code $rc"
grep -q 'frame 5' never.err || fail "the missing screenshot was not reported"
[ ! -e never.png ] || fail "a screenshot of a frame never drawn was written"

# 4. Wayland at scale 2, in a weston nested in the X server.
if command -v weston >/dev/null; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=x11-backend.so --use-pixman --socket=zyr-e2e --scale=2 --width=800 --height=600 \
    --idle-time=0 > weston.log 2>&1 &
  weston_pid=$!
  for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/zyr-e2e" ] && break; sleep 0.1; done
  [ -S "$XDG_RUNTIME_DIR/zyr-e2e" ] || fail "weston did not start: $(cat weston.log)"
  # Pointer positions in the script are device pixels: twice the window's coordinates.
  sed 's/pointer move 100 60/pointer move 200 120/' input.txt > input2.txt
  env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=zyr-e2e timeout 60 ./zyrplayer --frames 8 --fixed-dt 0.05 \
    --input input2.txt --screenshot 4:w4.png --screenshot 8:w8.png 2> w.err
  rc=$?
  [ "$rc" -eq 0 ] || fail "the run on Wayland exited with $rc"
  frames | grep -q '^device 400 200$' || fail "Wayland device size: $(frames | head -n 1)"
  [ "$(convert w4.png -format '%w %h' info:)" = "400 200" ] || fail "Wayland screenshot size"
  expect_scene w 2
else
  echo "weston is not installed: the Wayland run was not made"
fi
echo "PASS"
