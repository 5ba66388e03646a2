#!/usr/bin/env python3
"""Checks the include directions between the top-level folders of src/.

Lists every project include that crosses from one top-level folder of src/ to
another and fails on one that scripts/include-rules.txt does not allow: a leaf
that includes anything but leaves, or an include going up the folder order that
is neither a hub's nor listed. With --list it prints every crossing include.
"""
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
SRC = HERE.parent / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_rules(path):
    order, leaves, hubs, allowed = [], set(), set(), set()
    for number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        kind, args = words[0], words[1:]
        if kind == "order":
            order = args
        elif kind == "leaf":
            leaves.update(args)
        elif kind == "hub" and len(args) == 1:
            hubs.add(args[0])
        elif kind == "allow" and len(args) == 2:
            allowed.add(tuple(args))
        else:
            sys.exit(f"{path}:{number}: cannot read this rule: {line.strip()}")
    return order, leaves, hubs, allowed


def top(path):
    return path.split("/", 1)[0]


def main():
    order, leaves, hubs, allowed = read_rules(HERE / "include-rules.txt")
    rank = {folder: index for index, folder in enumerate(order)}
    listing = "--list" in sys.argv[1:]
    failures = []
    for file in sorted(SRC.rglob("*")):
        if file.suffix not in (".h", ".cpp", ".c") or not file.is_file():
            continue
        source = file.relative_to(SRC).as_posix()
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or not (SRC / match.group(1)).is_file():
                continue
            header = match.group(1)
            where = f"src/{source}:{number}: {header}"
            if source in leaves and header not in leaves:
                failures.append(f"{where}: a leaf includes something that is not a leaf")
            if top(source) == top(header) or "/" not in source:
                continue
            if listing:
                print(where)
            if top(source) not in rank or top(header) not in rank:
                failures.append(f"{where}: folder missing from the order")
            elif rank[top(header)] > rank[top(source)] and source.rsplit(".", 1)[0] not in hubs \
                    and (source, header) not in allowed:
                failures.append(f"{where}: goes up from {top(source)} to {top(header)}")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"{len(failures)} include(s) break the rules of scripts/include-rules.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
