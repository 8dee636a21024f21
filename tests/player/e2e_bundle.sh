#!/usr/bin/env bash
# scripts/bundle.sh end to end: a game is bundled, the folder is moved and the archive unpacked
# elsewhere; every library of the bundled player resolves inside its lib/ or to the machine's
# glibc, OpenGL and X11 client libraries (ldd); the bundle runs its game with no option from
# another working folder under another HOME, reading its media and writing its own write area.
#   e2e_bundle.sh ZYRPLAYER ZYRASM
set -u
player="$1"
asm="$2"
repo="$(cd "$(dirname "$0")/../.." && pwd)"
source "$(dirname "$0")/../support/screen_required.sh"
require_display player_bundle
command -v patchelf >/dev/null || { echo "FAIL: patchelf is missing (scripts/setup.sh installs it)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
export ZYR_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME

mkdir -p "$work/src/media"
printf '.var i f\n.var i w\n.var s line\n.var s text\n  f = OpenToRead "data.txt"\n  line = ReadLine f\n  CloseFile f\n  w = GetDeviceWidth\n  text = IntToText w\n  f = OpenToWrite "out.txt"\n  WriteLine f, line\n  WriteLine f, text\n  CloseFile f\n  end\n' > "$work/game.zasm"
"$asm" "$work/game.zasm" -o "$work/src/media/Lander.byc" 2> "$work/asm.err" || fail "could not assemble"
printf 'shipped\r\n' > "$work/src/media/data.txt"
printf 'title=Lander %s\nwidth=240\nheight=160\n' "$$" > "$work/src/setup.zyc"
printf '\x89PNG\r\n\x1a\n' > "$work/icon.png"

bash "$repo/scripts/bundle.sh" "$work/src/media/Lander.byc" -o "$work/out" --icon "$work/icon.png" \
  --player "$player" > "$work/bundle.out" 2> "$work/bundle.err" || fail "bundle.sh failed"
b="$work/out/Lander"
for f in Lander media/Lander.byc media/data.txt setup.zyc Lander.desktop Lander.png; do
  [ -f "$b/$f" ] || fail "the bundle lacks $f"
done
[ -x "$b/Lander" ] || fail "the bundled player is not executable"
grep -q '^title=Lander' "$b/setup.zyc" || fail "the setup beside the media was not taken"
grep -q '^Exec=.*/Lander.*%k$' "$b/Lander.desktop" || fail "the launcher does not start the bundled player"
[ "$(tar -tzf "$work/out/Lander.tar.gz" | grep -c '^Lander/lib/.')" -eq "$(ls "$b/lib" | wc -l)" ] ||
  fail "the archive does not hold every library"

# Moved, and unpacked somewhere else.
mv "$b" "$work/moved"
mkdir -p "$work/unpacked"
tar -xzf "$work/out/Lander.tar.gz" -C "$work/unpacked"

check_libraries() {  # BUNDLE
  ldd "$1/Lander" > "$work/ldd.txt" 2>&1 || fail "ldd failed on $1/Lander"
  grep -q "not found" "$work/ldd.txt" && fail "a library of $1 is not found: $(grep 'not found' "$work/ldd.txt")"
  while read -r soname arrow path _; do
    [ "$arrow" = "=>" ] || continue
    case "$path" in "$1/lib/"*) continue ;; esac
    [[ "$soname" =~ ^(libc|libm|libmvec|libpthread|libdl|librt|libresolv|libutil)\.so|^(libGL|libEGL|libGLX.*|libOpenGL|libGLdispatch)\.so|^(libX[A-Za-z0-9_-]*|libxcb.*|libbsd|libmd)\.so ]] ||
      fail "$soname of $1 resolves to $path, outside the bundle"
  done < "$work/ldd.txt"
  grep -q "$1/lib/libSDL2-2.0.so.0" "$work/ldd.txt" || fail "SDL does not come from the bundle of $1"
}
check_libraries "$work/moved"
check_libraries "$work/unpacked/Lander"

run_bundle() {  # BUNDLE HOME-NAME
  local home="$work/$2"
  mkdir -p "$home"
  (cd / && HOME="$home" timeout 60 "$1/Lander") 2> "$work/$2.err"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$1 ran with exit code $rc"
  [ "$(cat "$home/Documents/ZYR/Lander/media/out.txt" 2>/dev/null)" = "$(printf 'shipped\r\n240\r')" ] ||
    fail "$1 wrote '$(cat "$home/Documents/ZYR/Lander/media/out.txt" 2>/dev/null)'"
}
run_bundle "$work/moved" home_moved
run_bundle "$work/unpacked/Lander" home_unpacked
echo "PASS"
