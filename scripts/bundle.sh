#!/usr/bin/env bash
# Makes a folder and a .tar.gz that ship one game to Linux desktops:
#   OUT/NAME/NAME              the player, renamed to the game, so it runs media/NAME.byc with no option
#   OUT/NAME/media/            the game's media, with the program as NAME.byc
#   OUT/NAME/setup.zyc         the given setup file, the one beside the game's media, or "title=NAME"
#   OUT/NAME/lib/              every shared library the player loads beyond a base desktop
#   OUT/NAME/NAME.desktop      a launcher, and NAME.png (or the icon's own extension) when given
#   OUT/NAME.tar.gz            the same folder, packed
#
#   scripts/bundle.sh GAME.byc [MEDIA_FOLDER] -o OUT [--icon ICON] [--setup SETUP.zyc] [--player ZYRPLAYER]
#
# MEDIA_FOLDER defaults to the folder the program sits in. The player is built with the "player"
# preset unless --player names one. The libraries are the ones the dynamic loader itself lists for
# the player (`ld.so --list`, the listing ldd prints), less the families every desktop has and that must come from
# the machine itself: the C library (glibc), the OpenGL libraries (libGL, libEGL, libGLX,
# libOpenGL, libGLdispatch, libGLES) and the X11 client libraries (libX*, libxcb*), with everything
# those pull in. The player finds the bundled ones through its run path $ORIGIN/lib, and each
# bundled library finds its own through $ORIGIN. At the end the bundle is checked: every library
# of the bundled player must resolve inside lib/ or to one of the system families.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  echo "usage: scripts/bundle.sh GAME.byc [MEDIA_FOLDER] -o OUT [--icon ICON] [--setup SETUP.zyc] [--player ZYRPLAYER]" >&2
  exit 2
}
die() {
  echo "bundle: $*" >&2
  exit 1
}

game="" media="" out="" icon="" setup="" player=""
while [ "$#" -gt 0 ]; do
  case "$1" in
    -o | --out) [ "$#" -ge 2 ] || usage; out="$2"; shift 2 ;;
    --icon) [ "$#" -ge 2 ] || usage; icon="$2"; shift 2 ;;
    --setup) [ "$#" -ge 2 ] || usage; setup="$2"; shift 2 ;;
    --player) [ "$#" -ge 2 ] || usage; player="$2"; shift 2 ;;
    -h | --help) usage ;;
    -*) echo "bundle: unknown option $1" >&2; usage ;;
    *)
      if [ -z "$game" ]; then game="$1"
      elif [ -z "$media" ]; then media="$1"
      else echo "bundle: one program and one media folder at most" >&2; usage
      fi
      shift ;;
  esac
done
[ -n "$game" ] && [ -n "$out" ] || usage

[ -f "$game" ] || die "the program \"$game\" does not exist"
[ -r "$game" ] || die "the program \"$game\" cannot be read"
file_name="$(basename "$game")"
case "${file_name,,}" in *.byc) ;; *) die "\"$game\" is not a .byc program" ;; esac
name="${file_name%.*}"
# The name becomes a file name, a write-area folder and part of the launcher's command line.
[[ "$name" =~ ^[A-Za-z0-9][A-Za-z0-9._+\ -]*$ ]] ||
  die "the program's name \"$name\" must be letters, digits, spaces and . _ + - only"
game="$(realpath "$(dirname "$game")")/$file_name"
[ -n "$media" ] || media="$(dirname "$game")"
[ -d "$media" ] || die "the media folder \"$media\" does not exist"
media="$(realpath "$media")"
[ -z "$icon" ] || [ -f "$icon" ] || die "the icon \"$icon\" does not exist"
[ -z "$setup" ] || [ -f "$setup" ] || die "the setup file \"$setup\" does not exist"
[ -z "$setup" ] || setup="$(realpath "$setup")"

mkdir -p "$out"
out="$(realpath "$out")"
case "$out/" in "$media"/*) die "the output folder must not lie inside the media folder" ;; esac
bundle="$out/$name"
[ ! -e "$bundle" ] || die "\"$bundle\" exists already: remove it first"
[ ! -e "$bundle.tar.gz" ] || die "\"$bundle.tar.gz\" exists already: remove it first"

if [ -z "$player" ]; then
  bash "$repo/scripts/build.sh" player zyrplayer >&2
  player="$repo/build-player/player/zyrplayer"
fi
[ -x "$player" ] || die "the player \"$player\" is not an executable"
command -v patchelf >/dev/null || bash "$repo/scripts/install_packages.sh" patchelf >&2

# The setup: given, else the one the program would read when run by path (beside "media", or
# beside the program in a folder of its own), else the title alone.
read_root="$(dirname "$game")"
[ "$(basename "${read_root,,}")" = media ] && read_root="$(dirname "$read_root")"
[ -n "$setup" ] || { [ -f "$read_root/setup.zyc" ] && setup="$read_root/setup.zyc"; } || true

# Built in a staging folder beside the result, moved into place once complete.
stage="$(mktemp -d "$out/.bundle.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
root="$stage/$name"
mkdir -p "$root/media" "$root/lib"
cp "$player" "$root/$name"
chmod 755 "$root/$name"
# The debugging sections are for the developer's build, not for players (most of the file).
strip --strip-debug "$root/$name"
cp -R "$media/." "$root/media/"
# A program in a folder of its own has its setup in that folder, which is the media copied here.
[ ! -f "$media/setup.zyc" ] || [ "$(realpath "$media/setup.zyc")" != "$setup" ] || rm -f "$root/media/setup.zyc"
cp "$game" "$root/media/$name.byc"
if [ -n "$setup" ]; then
  cp "$setup" "$root/setup.zyc"
else
  printf 'title=%s\n' "$name" > "$root/setup.zyc"
fi

# ---- Libraries -------------------------------------------------------------------------------
# "soname path" for every library the dynamic loader maps for an executable or a library (its
# own listing, as ldd shows it), "soname NOT-FOUND" for one it cannot find.
loader="$(patchelf --print-interpreter "$player")"
loaded_objects() {
  LD_LIBRARY_PATH= "$loader" --list "$1" 2>/dev/null |
    awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 } $2 == "=>" && $3 == "not" { print $1, "NOT-FOUND" }
         $1 ~ /^\// { n = split($1, p, "/"); print p[n], $1 }'
}
# The library families taken from the machine: glibc, OpenGL, X11 clients.
system_family() {
  [[ "$1" =~ ^(ld-linux.*|libc|libm|libmvec|libpthread|libdl|librt|libresolv|libutil|libanl|libnsl|libBrokenLocale|libthread_db|libc_malloc_debug|libnss_.*)\.so ]] ||
    [[ "$1" =~ ^(libGL|libEGL|libGLX.*|libOpenGL|libGLdispatch|libGLES.*)\.so ]] ||
    [[ "$1" =~ ^(libX[A-Za-z0-9_-]*|libxcb.*)\.so ]]
}

declare -A system=() bundled=()
mapfile -t objects < <(loaded_objects "$player")
[ "${#objects[@]}" -gt 0 ] || die "the loader lists no library for \"$player\""
for line in "${objects[@]}"; do
  soname="${line%% *}" path="${line#* }"
  [ "$path" != NOT-FOUND ] || die "the player needs $soname, which this machine lacks"
  if system_family "$soname"; then system["$soname"]="$path"; fi
done
# What the system families pull in comes from the machine with them.
for soname in "${!system[@]}"; do
  path="${system[$soname]}"
  case "$path" in *ld-linux*) continue ;; esac
  while read -r dep dep_path; do
    [ -z "$dep" ] || [ "$dep_path" = NOT-FOUND ] || system["$dep"]="$dep_path"
  done < <(loaded_objects "$path")
done
for line in "${objects[@]}"; do
  soname="${line%% *}" path="${line#* }"
  [ -n "${system[$soname]:-}" ] && continue
  cp -L "$path" "$root/lib/$soname"
  chmod 644 "$root/lib/$soname"
  patchelf --set-rpath '$ORIGIN' "$root/lib/$soname"
  bundled["$soname"]=1
done
patchelf --set-rpath '$ORIGIN/lib' "$root/$name"

# ---- Launcher and icon -----------------------------------------------------------------------
icon_line=""
if [ -n "$icon" ]; then
  extension="${icon##*.}"
  [ "$extension" != "$icon" ] || extension=png
  cp "$icon" "$root/$name.$extension"
  icon_line="Icon=$name"
fi
# The launcher starts the player beside it wherever the folder was unpacked: %k is the launcher's
# own path. In a quoted argument of Exec, " $ and \ are escaped by a backslash, which the
# file's string syntax writes as \\.
{
  echo "[Desktop Entry]"
  echo "Type=Application"
  echo "Name=$name"
  echo 'Exec=sh -c "exec \\"\\$(dirname \\"\\$1\\")/'"$name"'\\"" sh %k'
  echo "Terminal=false"
  echo "Categories=Game;"
  [ -z "$icon_line" ] || echo "$icon_line"
} > "$root/$name.desktop"

# ---- Check: every library of the bundled player resolves inside lib/ or to a system family ---
problems=0
while read -r soname path; do
  if [ "$path" = NOT-FOUND ]; then
    echo "bundle: $soname is not found for the bundled player" >&2
    problems=$((problems + 1))
  elif [ "${path#"$root/lib/"}" != "$path" ]; then
    :
  elif [ -n "${system[$soname]:-}" ]; then
    :
  else
    echo "bundle: $soname resolves outside the bundle, to $path" >&2
    problems=$((problems + 1))
  fi
done < <(loaded_objects "$root/$name")
[ "$problems" -eq 0 ] || die "the bundled player does not resolve its libraries from the bundle"

mv "$root" "$bundle"
tar -C "$out" -czf "$bundle.tar.gz" "$name"
echo "bundle: $bundle ($(ls "$bundle/lib" | wc -l) libraries in lib/) and $bundle.tar.gz"
