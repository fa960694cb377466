#!/usr/bin/env python3
"""What check_guide.py takes for an excerpt of an output, and what not."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_guide  # noqa: E402

OUTPUT = "\n".join(["head", "Env", "├── A", "│   ├── a1", "│   └── a2", "└── B", "tail"])


class ExcerptTest(unittest.TestCase):
    def test_excerpts(self):
        cases = [
            ("the whole output", OUTPUT, True),
            ("a run in the middle", "├── A\n│   ├── a1", True),
            ("elisions, with and without tree drawing", "Env\n│   ...\n└── B\n...", True),
            ("command lines are left out", "$ zeqimm browse \\\n    --json\nhead\nEnv", True),
            ("a line that is not in the output", "Env\n├── C", False),
            ("lines in another order", "└── B\n...\n├── A", False),
            ("lines that do not follow each other", "Env\n│   ├── a1", False),
            ("a line changed by one letter", "├── a", False),
        ]
        for what, block, fits in cases:
            with self.subTest(what):
                mismatch = check_guide.excerpt_mismatch(block, OUTPUT)
                self.assertEqual(mismatch is None, fits, mismatch)


if __name__ == "__main__":
    unittest.main()
