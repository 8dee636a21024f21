#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the player need.
#   bash scripts/setup.sh          everything scripts/test.sh needs
#   bash scripts/setup.sh player   only what building and playing the demo needs (scripts/run.sh)
# Safe to run any number of times: packages already installed are skipped. The benchmark and fuzz
# scripts install their own peers (Lua, LuaJIT, LOVE, clang).
set -euo pipefail
cd "$(dirname "$0")/.."

PLAYER_PACKAGES=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config git
  # window, GL context, input, audio
  libsdl2-dev libsdl2-mixer-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl1 libegl-dev
  # images, archives, network
  zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev libturbojpeg0-dev libgif-dev
  libcurl4-openssl-dev
  # QR reading, printing, camera
  libzxing-dev libcups2-dev libv4l-dev
  # video decoding
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  # the open-file dialog programs can show
  zenity
  # the demo's images, and the virtual screen and screenshot of a run without a display
  imagemagick xvfb xauth
  # the run path of a game's bundle (scripts/bundle.sh)
  patchelf
)

TEST_PACKAGES=(
  # unit tests and the text-command benchmark
  libgtest-dev libgmock-dev libbenchmark-dev
  # window and input checks of the screen tests
  x11-utils mesa-utils xdotool x11-xserver-utils
  # a Wayland compositor for the window's Wayland and high-DPI run
  weston
  # shader source validation
  glslang-tools
  # test peers
  python3 zip unzip zbar-tools qrencode libjpeg-turbo-progs netpbm
  # sound, music and video test files and their reference decodes
  sox lame vorbis-tools ffmpeg
  # HTTP and network tests: the test certificate authority, the loopback of a private network
  # namespace configured with ip, the HTTP benchmark's peer
  openssl iproute2 curl
  # the stock physics library, built into a separate oracle process by the physics tests
  libbox2d-dev
)

case "${1:-all}" in
  player) bash scripts/install_packages.sh "${PLAYER_PACKAGES[@]}" ;;
  all) bash scripts/install_packages.sh "${PLAYER_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ;;
  *) echo "usage: scripts/setup.sh [player]" >&2; exit 2 ;;
esac
# The physics library's source, verified and cached outside the repository.
bash scripts/fetch_box2d.sh >/dev/null
