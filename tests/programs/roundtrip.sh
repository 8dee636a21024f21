#!/usr/bin/env bash
# Assembles each program, disassembles it, assembles the disassembly, and requires equal bytes.
set -euo pipefail
asm="$1"; dis="$2"; shift 2
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failed=0
for program in "$@"; do
  name="$(basename "$program" .zasm)"
  "$asm" "$program" -o "$tmp/$name.byc"
  "$dis" "$tmp/$name.byc" -o "$tmp/$name.dis.zasm"
  "$asm" "$tmp/$name.dis.zasm" -o "$tmp/$name.again.byc"
  if ! cmp -s "$tmp/$name.byc" "$tmp/$name.again.byc"; then
    echo "$name: the disassembly does not assemble to the same bytes"; failed=1
  fi
done
exit $failed
