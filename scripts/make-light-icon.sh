#!/usr/bin/env bash
# Draws the light bulb that 2D lights show in the scene views,
# res/icons/ui/light_on.png (64 x 64, RGBA, transparent around the bulb), with
# ImageMagick. Run it again after changing the design; the picture is committed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/res/icons/ui/light_on.png"
mkdir -p "$(dirname "$out")"

# A glowing yellow glass with a dark outline, a highlight, the filament, and a
# grey screw base with its thread lines.
convert -size 64x64 xc:none \
  -fill '#ffe06680' -stroke none -draw 'circle 32,25 32,1' \
  -fill '#ffd23f' -stroke '#3a3020' -strokewidth 2 -draw 'circle 32,25 32,6' \
  -fill '#ffd23f' -stroke none -draw 'rectangle 24,36 40,44' \
  -fill none -stroke '#3a3020' -strokewidth 2 -draw 'line 24,38 24,45' -draw 'line 40,38 40,45' \
  -fill '#fff6c8' -stroke none -draw 'ellipse 25,19 4,6 0,360' \
  -fill none -stroke '#b5651d' -strokewidth 2 -draw 'polyline 27,37 29,28 32,33 35,28 37,37' \
  -fill '#9aa0a6' -stroke '#3a3020' -strokewidth 2 -draw 'roundrectangle 23,45 41,56 2,2' \
  -stroke '#5f6368' -strokewidth 1 -draw 'line 24,49 40,49' -draw 'line 24,52 40,52' \
  -fill '#3a3020' -stroke none -draw 'rectangle 28,57 36,60' \
  -define png:color-type=6 "PNG32:$out"
echo "$out"
