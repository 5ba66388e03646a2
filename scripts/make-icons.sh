#!/usr/bin/env bash
# Writes src/app/gui/Icons.h: every glyph of the icon font by name, as UTF-8 string
# literals that join other literals ("ICON_CI_SAVE " Save"). Run it again after the
# icon font changes; the header is committed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
csv="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/corvantis-fonts/node_modules/@vscode/codicons/dist/codicon.csv}"
out="$here/src/app/gui/Icons.h"
python3 - "$csv" "$out" <<'PY'
import csv, sys
rows = {}
with open(sys.argv[1], newline="") as f:
    for row in csv.DictReader(f):
        name = "ICON_CI_" + row["short_name"].strip().upper().replace("-", "_")
        code = int(row["unicode"].strip(), 16)
        rows.setdefault(name, code)
with open(sys.argv[2], "w") as out:
    out.write("#pragma once\n\n")
    out.write("// Glyphs of the icon font merged into the interface font (res/fonts/codicon.ttf),\n")
    out.write("// by name, as UTF-8 literals. Made by scripts/make-icons.sh; do not edit by hand.\n\n")
    for name, code in sorted(rows.items()):
        utf8 = "".join("\\x%02x" % b for b in chr(code).encode("utf-8"))
        out.write('#define %s "%s" // U+%04X\n' % (name, utf8, code))
PY
echo "$out"
