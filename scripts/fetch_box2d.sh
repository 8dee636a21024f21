#!/usr/bin/env bash
# Fetches the physics library's source (Debian's source package of Box2D 2.4.1), checks its
# sha256 and keeps the original tarball in a cache outside the repository, where CMake finds it
# (cmake/box2d.cmake). Nothing of the library is ever committed; a fresh clone fills the cache
# here, later runs reuse it.
#   bash scripts/fetch_box2d.sh        prints the cached tarball's path
# Cache folder: $ZYR_CACHE_DIR, else $XDG_CACHE_HOME/zyr, else ~/.cache/zyr.
# apt-get source runs against a private source list and private package lists, so the machine's
# apt configuration is left untouched; the Debian archive's pool URL is the fallback.
set -euo pipefail

VERSION=2.4.1
DEBIAN_REVISION=3
TARBALL="box2d_${VERSION}.orig.tar.gz"
SHA256=d6b4650ff897ee1ead27cf77a5933ea197cbeef6705638dd181adc2e816b23c2
POOL_URL="http://deb.debian.org/debian/pool/main/b/box2d/${TARBALL}"

cache="${ZYR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zyr}"
target="$cache/$TARBALL"
mkdir -p "$cache"

verified() { [ -f "$1" ] && echo "$SHA256  $1" | sha256sum --check --status; }

if verified "$target"; then
  echo "$target"
  exit 0
fi

work="$(mktemp -d "$cache/fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fetch_with_apt() {
  command -v apt-get >/dev/null || return 1
  mkdir -p "$work/lists/partial" "$work/download"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$work/sources.list"
  local opts=(-qq -o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$work/lists" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update >&2 || return 1
  (cd "$work/download" && apt-get "${opts[@]}" source --download-only "box2d=${VERSION}-${DEBIAN_REVISION}" >&2) || return 1
  mv "$work/download/$TARBALL" "$work/$TARBALL"
}

fetch_from_pool() {
  if command -v curl >/dev/null; then
    curl -fsSL --retry 3 -o "$work/$TARBALL" "$POOL_URL"
  else
    wget -q -O "$work/$TARBALL" "$POOL_URL"
  fi
}

if ! { fetch_with_apt && verified "$work/$TARBALL"; }; then
  echo "fetch_box2d: apt-get source failed, trying $POOL_URL" >&2
  fetch_from_pool
fi
if ! verified "$work/$TARBALL"; then
  echo "fetch_box2d: $TARBALL does not have sha256 $SHA256" >&2
  exit 1
fi
mv "$work/$TARBALL" "$target"
echo "$target"
