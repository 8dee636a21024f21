#!/usr/bin/env bash
# Configures and builds one preset (default: "default"). Usage: scripts/build.sh [preset] [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the tree are hashed relative to it, so a clone in another folder reuses the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
preset="${1:-default}"
shift || true
dir="build"
[ "$preset" = "default" ] || dir="build-$preset"
if [ ! -f "$dir/build.ninja" ]; then cmake --preset "$preset" >/dev/null; fi
if [ "$#" -gt 0 ]; then
  cmake --build "$dir" -j2 --target "$@"
else
  cmake --build "$dir" -j2
fi
