#!/usr/bin/env bash
# Draws the demo's images with ImageMagick.   make_images.sh CONVERT OUTDIR
# Flat colours inside each shape, so a screenshot can be searched for them.
set -euo pipefail
convert="$1"; out="$2"
mkdir -p "$out"
"$convert" -size 64x64 xc:none -fill '#ff2020' -stroke white -strokewidth 3 -draw "circle 32,32 32,3" \
  -fill '#ffffff' -stroke none -draw "circle 22,22 22,16" PNG32:"$out/ball.png"
"$convert" -size 64x64 xc:'#20c040' -fill none -stroke '#0a5018' -strokewidth 6 -draw "rectangle 3,3 60,60" \
  -fill '#f0f0f0' -stroke none -draw "rectangle 28,12 36,52" PNG32:"$out/box.png"
"$convert" -size 64x64 xc:none -fill '#ffd000' -stroke '#a06000' -strokewidth 2 \
  -draw "polygon 32,2 39,24 62,24 43,38 50,61 32,47 14,61 21,38 2,24 25,24" PNG32:"$out/star.png"
"$convert" -size 64x64 gradient:'#3050c0'-'#102060' -fill none -stroke '#8090ff' -strokewidth 4 \
  -draw "rectangle 2,2 61,61" PNG32:"$out/panel.png"
