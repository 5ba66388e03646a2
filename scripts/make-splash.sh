#!/usr/bin/env bash
# Draws the start-up splash picture res/textures/splash.bmp (800 x 500, 8-bit palette
# BMP, read by stb_image) with ImageMagick and the DejaVu fonts. Run it again after
# changing the design; the picture is committed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/res/textures/splash.bmp"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# Background: deep blue gradient; a pixel-tile motif on the right; the title block on
# the left; a light panel framing the status label (450, 390, 200 x 23).
convert -size 800x500 -define gradient:angle=135 gradient:'#0c1424-#1e3a5f' \
  -fill none -stroke '#a8dadc' -strokewidth 3 -draw 'circle 655,160 655,35' -stroke none \
  -fill '#2a9d8f' -draw 'rectangle 560,90 600,130' \
  -fill '#e9c46a' -draw 'rectangle 610,90 650,130' \
  -fill '#f4a261' -draw 'rectangle 610,140 650,180' \
  -fill '#e76f51' -draw 'rectangle 660,140 700,180' \
  -fill '#2a9d8f' -draw 'rectangle 660,190 700,230' \
  -fill '#457b9d' -draw 'rectangle 560,140 600,180' \
  -fill '#a8dadc' -draw 'rectangle 710,190 750,230' \
  -stroke none -fill white -font "$bold" -pointsize 46 -annotate +60+225 'Corvantis Engine' \
  -fill '#a8dadc' -font "$regular" -pointsize 21 -annotate +63+262 'A lightweight 2D game engine' \
  -fill '#2a9d8f' -draw 'rectangle 63,285 263,289' \
  -fill '#d8e2ec' -draw 'roundrectangle 438,380 662,423 6,6' \
  -dither FloydSteinberg -colors 256 -type Palette -compress None BMP3:"$out"
echo "$out"
