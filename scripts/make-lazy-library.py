#!/usr/bin/env python3
"""Writes the x86-64 trampolines that let the editor call a shared library it does
not link: one function per name in the list, each `jmp *slot(%rip)`. Every slot
starts at a thunk that saves the argument registers (%rdi %rsi %rdx %rcx %r8 %r9,
%rax for variadic calls, %xmm0-7), has the library's LazyLibrary load it and fill
every slot, restores the registers and jumps on through its slot.

The trampolines are hidden: the executable does not export them, so the library's
own calls between its functions never come back through them.

usage: make-lazy-library.py NAME LIBRARY FUNCTIONS OUTPUT
  NAME       identifier of the library in generated names (git2, zip, ...)
  LIBRARY    the library the build would link (its SONAME is what gets loaded)
  FUNCTIONS  text file, one function name a line; '#' starts a comment
"""

import re
import subprocess
import sys
from pathlib import Path


def fail(message):
    sys.exit(f"make-lazy-library.py: {message}")


def read_names(path):
    names = []
    for line in Path(path).read_text().splitlines():
        name = line.split("#", 1)[0].strip()
        if not name:
            continue
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name):
            fail(f"{path}: '{name}' is not a function name")
        if name in names:
            fail(f"{path}: '{name}' is listed twice")
        names.append(name)
    if not names:
        fail(f"{path}: no functions listed")
    return names


def soname_of(library):
    dynamic = subprocess.run(["objdump", "-p", library], check=True, capture_output=True, text=True).stdout
    match = re.search(r"^\s*SONAME\s+(\S+)", dynamic, re.MULTILINE)
    if not match:
        fail(f"{library} names no SONAME")
    return match.group(1)


def exported_functions(library):
    # Lines of `nm -D --defined-only`: address, type letter, name[@version].
    listing = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True,
                             text=True).stdout
    kinds = {}
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 3:
            kinds[parts[2].split("@", 1)[0]] = parts[1]
    return kinds


def check_functions(library, names):
    # A data symbol cannot be reached through a jump: such a library must stay linked.
    kinds = exported_functions(library)
    for name in names:
        kind = kinds.get(name)
        if kind is None:
            fail(f"{library} does not export {name}")
        if kind not in ("T", "W", "i"):
            fail(f"{name} in {library} is not a function (nm type {kind}); it cannot be loaded lazily")


def generate(ident, soname, names):
    prefix = f"corvantis_lazy_{ident}"
    slots, resolve, enter = f"{prefix}_slots", f"{prefix}_resolve", f".L{prefix}_enter"
    asm = [".pushsection .text", ".p2align 4"]
    for index, name in enumerate(names):
        asm += [
            f".globl {name}",
            f".hidden {name}",
            f".type {name}, @function",
            f"{name}:",
            f"    jmp *{slots}+{8 * index}(%rip)",
            f".size {name}, .-{name}",
            f".L{prefix}_thunk_{index}:",
            f"    leaq {slots}+{8 * index}(%rip), %r11",
            f"    jmp {enter}",
        ]
    # On entry %rsp is 8 past a multiple of 16 (the caller's return address); eight
    # pushes and 136 bytes leave it aligned for the call.
    saved = ["%rdi", "%rsi", "%rdx", "%rcx", "%r8", "%r9", "%rax", "%r11"]
    asm.append(f"{enter}:")
    asm += [f"    pushq {register}" for register in saved]
    asm.append("    subq $136, %rsp")
    asm += [f"    movdqa %xmm{i}, {16 * i}(%rsp)" for i in range(8)]
    asm.append(f"    call {resolve}")
    asm += [f"    movdqa {16 * i}(%rsp), %xmm{i}" for i in range(8)]
    asm.append("    addq $136, %rsp")
    asm += [f"    popq {register}" for register in reversed(saved)]
    asm += ["    jmp *(%r11)", ".popsection", ".pushsection .data", ".p2align 3", f".globl {slots}",
            f".hidden {slots}", f".type {slots}, @object", f"{slots}:"]
    asm += [f"    .quad .L{prefix}_thunk_{index}" for index in range(len(names))]
    asm += [f".size {slots}, .-{slots}", ".popsection"]

    listed = "\n".join(f'    "{name}",' for name in names)
    body = "\n".join(f'    "{line}\\n"' for line in asm)
    return f"""// Written by scripts/make-lazy-library.py for {soname}: edit the function list, not this file.
#include "app/platform/LazyLibrary.h"

namespace {{
constexpr const char* names[] = {{
{listed}
}};
}} // namespace

extern "C" {{
extern void* {slots}[{len(names)}];

__attribute__((visibility("hidden"))) void {resolve}() noexcept
{{
    static constinit Corvantis::Platform::LazyLibrary library("{soname}", names, {slots}, {len(names)});
    library.Resolve();
}}
}}

asm(
{body}
);
"""


def main():
    if len(sys.argv) != 5:
        fail("usage: make-lazy-library.py NAME LIBRARY FUNCTIONS OUTPUT")
    ident, library, functions, output = sys.argv[1:]
    if not re.fullmatch(r"[a-z0-9_]+", ident):
        fail(f"'{ident}' is not a plain lower-case name")
    names = read_names(functions)
    check_functions(library, names)
    text = generate(ident, soname_of(library), names)
    target = Path(output)
    target.parent.mkdir(parents=True, exist_ok=True)
    if not target.exists() or target.read_text() != text:
        target.write_text(text)


if __name__ == "__main__":
    main()
