#!/usr/bin/env bash
# A tree where a leaf utility includes the driver, and one where two subsystems include each
# other: the checker must fail on each and name the offending file and line.
set -euo pipefail
checker="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/engine/core" "$tree/engine/driver" "$tree/engine/image" "$tree/engine/text"
printf '#pragma once\n' > "$tree/engine/driver/engine.h"
printf '// A leaf utility.\n#include "engine/driver/engine.h"\n' > "$tree/engine/core/leaf.h"
printf '#pragma once\n#include "engine/text/text.h"\n' > "$tree/engine/image/image.h"
printf '#pragma once\n#include "engine/image/image.h"\n' > "$tree/engine/text/text.h"

if output="$(python3 "$checker" "$tree")"; then
  echo "the checker accepted a wrong include"; exit 1
fi
for expected in "engine/core/leaf.h:2:" "engine/image/image.h:2:"; do
  grep -qF "$expected" <<<"$output" || { echo "missing '$expected' in:"; echo "$output"; exit 1; }
done
if grep -qF "engine/text/text.h:" <<<"$output"; then
  echo "text may include image, but the checker refused it:"; echo "$output"; exit 1
fi
