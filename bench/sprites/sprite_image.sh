#!/usr/bin/env bash
# The sprite benchmarks' image: 32x32 RGBA, a gradient with a transparent corner.
#   bash bench/sprites/sprite_image.sh OUT.png
set -euo pipefail
convert -size 32x32 radial-gradient:'#ffd040-#2050c0' \
  \( -size 32x32 xc:white -fill black -draw 'polygon 0,0 12,0 0,12' \) \
  -alpha off -compose CopyOpacity -composite "PNG32:$1"
