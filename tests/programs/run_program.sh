#!/usr/bin/env bash
# Runs one assembly test program and compares the file it wrote with the expected output.
#
#   run_program.sh ZYRASM RUNNER PROGRAM.zasm
#
# RUNNER is the player executable (or zyrrun, which runs the machine alone). The program is
# assembled into a fresh folder laid out as the player expects: <dir>/zyrplayer with its program
# in <dir>/media/zyrplayer.byc. It runs with its own HOME and documents folder, no dialogs, under
# the display that is set (or a private Xvfb), with a time-out. The program writes "out.txt" into
# its write area; that file must equal PROGRAM.expected. PROGRAM.fixtures.py, when it exists,
# writes the files the program reads into its media folder first. When PROGRAM.err exists, each of its
# lines must also appear in the runner's output (errors the program is meant to raise).
set -euo pipefail
asm="$1"; runner="$2"; program="$3"
name="$(basename "$program" .zasm)"
expected="${program%.zasm}.expected"
errors="${program%.zasm}.err"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/zyrprog-$name.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/app/media" "$tmp/home" "$tmp/docs"

"$asm" "$program" -o "$tmp/app/media/zyrplayer.byc"
# Files the program reads (meshes, pictures) are written at test time by PROGRAM.fixtures.py,
# given the media folder.
fixtures="${program%.zasm}.fixtures.py"
if [ -f "$fixtures" ]; then python3 "$fixtures" "$tmp/app/media"; fi
# A copy, not a link: the player reads its media beside its own executable.
cp "$runner" "$tmp/app/zyrplayer"

export HOME="$tmp/home" XDG_DOCUMENTS_DIR="$tmp/docs" ZYR_NO_DIALOGS=1
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
cd "$tmp/app"
args=()
if [ "$(basename "$runner")" = "zyrrun" ]; then args=("$tmp/app/media/zyrplayer.byc"); fi
status=0
if [ -n "${DISPLAY:-}" ] || [ "$(basename "$runner")" = "zyrrun" ]; then
  timeout 60 ./zyrplayer "${args[@]}" >"$tmp/log" 2>&1 || status=$?
else
  timeout 60 xvfb-run -a -s "-screen 0 640x480x24" ./zyrplayer "${args[@]}" >"$tmp/log" 2>&1 || status=$?
fi
if [ "$status" -eq 124 ]; then
  echo "$name: timed out"; cat "$tmp/log"; exit 1
fi

out="$(find "$tmp/docs" "$tmp/home" -name out.txt -type f | head -n 1)"
if [ -z "$out" ]; then
  echo "$name: the program wrote no out.txt (exit status $status)"; cat "$tmp/log"; exit 1
fi
# Lines are written with CR LF; the expected files hold plain lines.
sed 's/\r$//' "$out" >"$tmp/out.txt"
if ! diff -u "$expected" "$tmp/out.txt"; then
  echo "$name: output differs from $(basename "$expected") (exit status $status)"; cat "$tmp/log"; exit 1
fi
if [ -f "$errors" ]; then
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    if ! grep -qF -- "$line" "$tmp/log"; then
      echo "$name: expected the message '$line' in the output"; cat "$tmp/log"; exit 1
    fi
  done <"$errors"
fi
echo "$name: ok"
