#!/usr/bin/env bash
# Fails, naming file and line, when code outside the GL table calls an OpenGL or GLU function
# itself: every call goes through engine/render/gl_api.h, so tests can watch or replace it.
# Usage: gl_calls_through_table.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if found=$(grep -rnP '(?<![:\w])glu?[A-Z]\w*\s*\(' engine player platform --include='*.cpp' --include='*.h' |
           grep -v '^engine/render/gl_api\.'); then
  echo "OpenGL called outside the GL table (add the entry to engine/render/gl_api.h and call gl::...):"
  echo "$found"
  exit 1
fi
