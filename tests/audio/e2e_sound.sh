#!/usr/bin/env bash
# End-to-end: the real player runs a program that plays a looping sound and a music for half a
# second and writes what it sees, once on SDL's dummy device and once with a device that cannot
# be opened. Both runs end normally; without a device the program runs on silently after
# exactly one warning.
#   e2e_sound.sh ZYRPLAYER ZYRASM
set -u
player="$1"
asm="$2"
source "$(dirname "$0")/../support/screen_required.sh"
require_display sound_e2e
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

mkdir -p "$work/home" "$work/media"
export HOME="$work/home" ZYR_NO_DIALOGS=1
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
cp "$player" "$work/zyrplayer"
cd "$work"
printf 'title=zyr sound e2e %s\nwidth=200\nheight=150\n' "$$" > setup.zyc
sox -n -r 22050 -c 1 -b 16 media/tone.wav synth 0.2 sine 440 || fail "sox"
sox -n -r 44100 -c 2 -b 16 song.wav synth 3 sine 330 && oggenc -Q song.wav -o media/song.ogg || fail "oggenc"
cat > sound.zasm <<'PROGRAM'
.var i snd
.var i k
.var i c
.var i f
.var i n
.var i m
  snd = LoadSound "tone.wav"
  PlaySound snd, 100, 1
  LoadMusic 1, "song.mp3"
  PlayMusic 1
loop: sync
  inc k
  ilt k, 30, c
  jnz loop, c
  n = GetSoundInstances snd
  m = GetMusicPlaying
  f = OpenToWrite "result.bin"
  WriteInteger f, n
  WriteInteger f, m
  CloseFile f
  end
PROGRAM
"$asm" sound.zasm -o media/zyrplayer.byc 2> asm.err || fail "could not assemble the program"

warning="Failed to create DirectSound device, make sure you have the latest version of DirectX installed"
run() {  # DRIVER EXPECTED-INSTANCES EXPECTED-MUSIC
  find "$HOME" -name result.bin -delete
  SDL_AUDIODRIVER="$1" timeout 60 ./zyrplayer 2> "$1.err"
  rc=$?
  [ "$rc" -eq 0 ] || fail "$1: player exited with $rc"
  result="$(find "$HOME" -name result.bin | head -n 1)"
  [ -n "$result" ] || fail "$1: the program did not run to its end"
  got="$(python3 -c 'import struct,sys; print(*struct.unpack("<ii", open(sys.argv[1],"rb").read()))' "$result")"
  [ "$got" = "$2 $3" ] || fail "$1: instances and music were '$got', expected '$2 $3'"
}
run dummy 1 1
grep -q "$warning" dummy.err && fail "dummy: a device that opens gave the warning"
run no-such-driver 0 0
[ "$(grep -c "$warning" no-such-driver.err)" -eq 1 ] || fail "no device: the warning was not given exactly once"
echo "PASS"
