#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the player needs.
# Safe to run any number of times: apt-get skips what is already installed.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config git
  # unit tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # window, GL context, input, audio
  libsdl2-dev libsdl2-mixer-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl1
  # images, archives, network
  zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev libturbojpeg0-dev libgif-dev
  libcurl4-openssl-dev
  # QR reading, printing, camera
  libzxing-dev libcups2-dev libv4l-dev
  # the open-file dialog programs can show
  zenity
  # headless display and screenshots for tests and the demo run
  xvfb xauth x11-utils mesa-utils imagemagick xdotool
  # shader source validation
  glslang-tools
  # test peers
  python3 zip unzip zbar-tools qrencode libjpeg-turbo-progs netpbm
  # benchmark peers and fuzzing
  lua5.4 luajit clang love
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
