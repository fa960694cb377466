#!/usr/bin/env python3
"""Checks that every output quoted in a guide is the output of its golden
test: a block

    <!-- golden: NAME -->
    ```text
    ...
    ```

must hold exactly tests/golden/NAME.out (without its last line end).

    check_guide.py GUIDE GOLDEN_DIR
"""
import os
import re
import sys


def main():
    guide, golden_dir = sys.argv[1:3]
    with open(guide, encoding="utf-8") as f:
        text = f.read()
    blocks = re.findall(r"<!-- golden: ([\w.-]+) -->\n```text\n(.*?)\n```\n", text, re.S)
    failures = []
    for name, block in blocks:
        path = os.path.join(golden_dir, name + ".out")
        if not os.path.exists(path):
            failures.append(f"{name}: no {path}")
            continue
        with open(path, encoding="utf-8") as f:
            expected = f.read().rstrip("\n")
        if block != expected:
            failures.append(f"{name}: the block differs from {path} (copy the file into the guide)")
    if not blocks:
        failures.append("no golden block found")
    for failure in failures:
        print(f"{guide}: {failure}")
    print(f"{len(blocks)} blocks checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
