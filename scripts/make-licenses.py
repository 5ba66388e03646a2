#!/usr/bin/env python3
"""Writes res/packages.json, the licences the About window lists, from the Debian
copyright files of the libraries the editor is built with (cmake/Dependencies.cmake).

Each entry's "license" is the licence names of the package's main files, a blank
line and the package's whole copyright file. With --check nothing is written: the
exit code is 1 when res/packages.json differs from what would be written."""

import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "res" / "packages.json"
DOC = Path("/usr/share/doc")

# (name shown, Debian package, licence name when the copyright file gives none)
LIBRARIES = [
    ("Assimp", "libassimp-dev", None),
    ("Dear ImGui", "libimgui-dev", None),
    ("FreeType", "libfreetype-dev", None),
    ("GLFW", "libglfw3-dev", None),
    ("GLib and GIO", "libglib2.0-dev", None),
    ("GLM", "libglm-dev", None),
    ("MD4C", "libmd4c-dev", None),
    ("OpenAL Soft", "libopenal-dev", None),
    ("WABT (WebAssembly interpreter)", "wabt", None),
    ("fmt", "libfmt-dev", None),
    ("glad (OpenGL loader generator)", "python3-glad", None),
    ("libgit2", "libgit2-dev", None),
    # Its copyright file predates the machine-readable format; it states the
    # three-clause BSD terms in full.
    ("libzip", "libzip-dev", "BSD-3-Clause"),
    ("nlohmann json", "nlohmann-json3-dev", None),
    ("simdjson", "libsimdjson-dev", None),
    ("spdlog", "libspdlog-dev", None),
    ("stb (stb_image)", "libstb-dev", None),
]


def main_license(text):
    """The License field of the paragraph for "Files: *" of a machine-readable
    copyright file; None when there is none."""
    for paragraph in re.split(r"\n\s*\n", text):
        if re.search(r"^Files:\s*\*\s*$", paragraph, re.MULTILINE):
            match = re.search(r"^License:[ \t]*(\S.*)$", paragraph, re.MULTILINE)
            if match:
                return match.group(1).strip()
    return None


def entries():
    result = []
    for name, package, fallback in LIBRARIES:
        copyright_file = DOC / package / "copyright"
        if not copyright_file.is_file():
            sys.exit(f"make-licenses: {copyright_file} is missing: is {package} installed?")
        text = copyright_file.read_text(encoding="utf-8", errors="replace")
        license_name = main_license(text) or fallback
        if not license_name:
            sys.exit(f"make-licenses: no licence name found in {copyright_file}")
        result.append({"name": name, "license": f"License: {license_name}\n\n{text}"})
    return result


def main():
    document = json.dumps({"packages": entries()}, indent=2, sort_keys=True, ensure_ascii=False) + "\n"
    if "--check" in sys.argv[1:]:
        current = OUTPUT.read_text(encoding="utf-8") if OUTPUT.is_file() else ""
        if current != document:
            print(f"{OUTPUT} is stale: run scripts/make-licenses.py", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(document, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
