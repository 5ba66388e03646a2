#!/usr/bin/env python3
"""Writes the glyph ranges of the icons the editor names (ICON_CI_* in its sources)
for the font builder: only those glyphs are baked into the interface font.

usage: list-used-icons.py <source folder> <icons header> <output header>
An icon name the icons header does not define is an error. The output is rewritten
only when it changes, so that what includes it is not rebuilt for nothing."""
import pathlib
import re
import sys

NAME = re.compile(r"\bICON_CI_[A-Z0-9_]+\b")
DEFINITION = re.compile(r'^#define (ICON_CI_[A-Z0-9_]+) "[^"]*" // U\+([0-9A-F]+)$')


def main(source_folder, icons_header, output):
    codes = {}
    for line in pathlib.Path(icons_header).read_text(encoding="utf-8").splitlines():
        match = DEFINITION.match(line)
        if match:
            codes[match.group(1)] = int(match.group(2), 16)
    header = pathlib.Path(icons_header).resolve()
    used = set()
    for path in sorted(pathlib.Path(source_folder).rglob("*")):
        if path.suffix not in (".cpp", ".h") or path.resolve() == header:
            continue
        for name in NAME.findall(path.read_text(encoding="utf-8", errors="replace")):
            if name not in codes:
                sys.exit(f"{path}: {name} is not an icon of {icons_header}")
            used.add(codes[name])
    ranges = []
    for code in sorted(used):
        if ranges and ranges[-1][1] + 1 == code:
            ranges[-1][1] = code
        else:
            ranges.append([code, code])
    values = "".join(f"0x{first:04X}, 0x{last:04X}, " for first, last in ranges)
    text = (
        "#pragma once\n\n"
        "// Written by scripts/list-used-icons.py from the sources: the icon glyphs the\n"
        "// editor names, as the font builder's glyph ranges (pairs, then 0).\n\n"
        "#include <imgui.h>\n\n"
        "namespace Corvantis::Generated {\n"
        f"inline constexpr ImWchar UsedIconRanges[] = {{{values}0}};\n"
        "} // namespace Corvantis::Generated\n"
    )
    out = pathlib.Path(output)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
