#!/usr/bin/env python3
"""Checks that every output quoted in a guide is the output of its golden
test. A block

    <!-- golden: NAME -->
    ```text
    ...
    ```

must hold exactly tests/golden/NAME.out (without its last line end). A block

    <!-- golden-excerpt: NAME -->
    ```
    $ zeqimm COMMAND ...
    ...
    ```

quotes a part of it: lines that start with "$ " (and the lines that a "\\"
continues) show a command and are not compared; a line that is
"..." (after any tree drawing) stands for any number of lines; every other
line must be a line of the output, in the output's order, and lines that
follow each other in the block without a "..." between them follow each
other in the output too.

    check_guide.py GUIDE GOLDEN_DIR
"""
import os
import re
import sys

# The comment and the fence may be indented alike (a block in a list item).
BLOCK = re.compile(
    r"^( *)<!-- golden(-excerpt)?: ([\w.-]+) -->\n\1```[\w-]*\n(.*?)\n\1```\n", re.S | re.M)
TREE_DRAWING = "│├└─ "


def is_elision(line):
    return line.strip(TREE_DRAWING) == "..."


def quoted_lines(block):
    """The block's lines without its command lines."""
    lines, continued = [], False
    for line in block.split("\n"):
        if continued or line.startswith("$ "):
            continued = line.endswith("\\")
            continue
        lines.append(line)
    return lines


def excerpt_mismatch(block, expected):
    """None when the block is an excerpt of the expected output, else the
    first line of the block that is not where it should be."""
    runs, run = [], []
    for line in quoted_lines(block):
        if is_elision(line):
            if run:
                runs.append(run)
            run = []
        else:
            run.append(line)
    if run:
        runs.append(run)
    output = expected.split("\n")
    at = 0
    for run in runs:
        found = None
        for start in range(at, len(output) - len(run) + 1):
            if output[start:start + len(run)] == run:
                found = start
                break
        if found is None:
            return run[0]
        at = found + len(run)
    return None


def main():
    guide, golden_dir = sys.argv[1:3]
    with open(guide, encoding="utf-8") as f:
        text = f.read()
    blocks = BLOCK.findall(text)
    failures = []
    for indent, excerpt, name, block in blocks:
        block = "\n".join(line[len(indent):] if line.startswith(indent) else line
                          for line in block.split("\n"))
        path = os.path.join(golden_dir, name + ".out")
        if not os.path.exists(path):
            failures.append(f"{name}: no {path}")
            continue
        with open(path, encoding="utf-8") as f:
            expected = f.read().rstrip("\n")
        if excerpt:
            line = excerpt_mismatch(block, expected)
            if line is not None:
                failures.append(f"{name}: the excerpt's lines from {line!r} on do not follow "
                                f"each other in {path} where the excerpt puts them")
        elif block != expected:
            failures.append(f"{name}: the block differs from {path} (copy the file into the guide)")
    if not blocks:
        failures.append("no golden block found")
    for failure in failures:
        print(f"{guide}: {failure}")
    print(f"{len(blocks)} blocks checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
