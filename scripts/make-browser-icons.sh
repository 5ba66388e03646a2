#!/usr/bin/env bash
# Draws the project browser's folder and document icons,
# res/icons/ui/directory.png and res/icons/ui/document.png (128 x 128, RGBA,
# transparent around the shape), with ImageMagick. Run it again after changing
# the design; the pictures are committed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/res/icons/ui"
mkdir -p "$out"

# A folder: the tab and back in a darker shade, the front a little lower, with an
# outline and a highlight along its top edge.
convert -size 128x128 xc:none \
  -fill '#c9963a' -stroke '#5c4214' -strokewidth 3 -draw 'roundrectangle 12,24 58,44 6,6' \
  -draw 'roundrectangle 12,34 116,104 8,8' \
  -fill '#e8b554' -stroke '#5c4214' -strokewidth 3 -draw 'roundrectangle 12,46 116,108 8,8' \
  -stroke '#f6d488' -strokewidth 3 -draw 'line 20,52 108,52' \
  -define png:color-type=6 "PNG32:$out/directory.png"

# A sheet of paper with a folded corner and a few lines of text.
convert -size 128x128 xc:none \
  -fill '#eef1f5' -stroke '#4a5260' -strokewidth 3 -draw 'polygon 28,10 80,10 104,34 104,118 28,118' \
  -fill '#c4cad4' -stroke '#4a5260' -strokewidth 3 -draw 'polygon 80,10 80,34 104,34' \
  -stroke '#8c95a3' -strokewidth 4 -draw 'line 40,54 92,54' -draw 'line 40,70 92,70' \
  -draw 'line 40,86 92,86' -draw 'line 40,102 74,102' \
  -define png:color-type=6 "PNG32:$out/document.png"
echo "$out/directory.png"
echo "$out/document.png"
