#!/usr/bin/env bash
# Checks that programs link neither the engine nor any media library.
#
#   check_no_engine.sh CONTROL ENGINE_LIBRARY... -- PROGRAM...
#
# A program has linked part of the engine when it defines a function one of the engine's
# libraries defines (strong text symbols only: inline functions and templates from shared headers
# are weak).
# It needs a media library when its dynamic section names one. CONTROL is a program that does
# link the engine: the check must find the engine in it, or the check itself is broken.
set -euo pipefail
control="$1"; shift
engine=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do engine+=("$1"); shift; done
shift || true

strong() { nm -C --defined-only "$@" 2>/dev/null | awk '$2 == "T" { $1 = ""; $2 = ""; print }' | sort -u; }
engine_symbols="$(mktemp)"; trap 'rm -f "$engine_symbols"' EXIT
strong "${engine[@]}" > "$engine_symbols"
if [ ! -s "$engine_symbols" ]; then echo "no symbols read from ${engine[*]}"; exit 1; fi

engine_in() { strong "$1" | comm -12 - "$engine_symbols"; }
if [ -z "$(engine_in "$control")" ]; then
  echo "the check finds no engine function in $control, which links the engine"; exit 1
fi

media='SDL|png|jpeg|turbojpeg|gif|libGL|GLU|GLEW|EGL|libz\.|minizip|zxing|curl|avcodec|avformat|openal|box2d|X11'
status=0
for program in "$@"; do
  found="$(engine_in "$program" | head -5)"
  if [ -n "$found" ]; then
    echo "$program links engine code, e.g.:"; echo "$found"; status=1
  fi
  libs="$(readelf -d "$program" | awk '/NEEDED/ { print $NF }' | grep -E "$media" || true)"
  if [ -n "$libs" ]; then
    echo "$program needs media libraries: $libs"; status=1
  fi
done
exit "$status"
