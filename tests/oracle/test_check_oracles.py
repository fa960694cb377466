#!/usr/bin/env python3
"""What the reasons oracle takes from diff's output: the catalogs a reason
names and the changed listings diff marks as depending on the order of the
checks."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_oracles  # noqa: E402

SHOWN = {"query": True, "filter": False}
BOTH = {"query": True, "filter": True}


def entry(catalog):
    return {"read": "keyMissing", "catalog": catalog, "key": "K"}


class NamedCatalogsTest(unittest.TestCase):
    def test_named_catalogs(self):
        cases = [
            ("no reason", None, []),
            ("the deciding entry", {"decidedBy": "catalogEntry", "catalog": "c/PLMVisibility_A.catalog",
                                    "path": [entry("c/PLMVisibility_A.catalog")]},
             ["PLMVisibility_A", "PLMVisibility_A"]),
            ("a preset after entries of a parent's catalog",
             {"decidedBy": "preset", "path": [entry("c2/PLMVisibility_P.catalog")]},
             ["PLMVisibility_P"]),
            ("no catalog read", {"decidedBy": "noCatalog", "path": []}, []),
            ("a cache answer without a file, a file that is no catalog",
             {"decidedBy": "cache", "path": [{"read": "cache"}, entry("c/notes.txt")]}, []),
        ]
        for what, reason, names in cases:
            with self.subTest(what):
                self.assertEqual(check_oracles.named_catalogs(reason), names)


class OrderMarkedTest(unittest.TestCase):
    def test_order_marked(self):
        cases = [
            ("the changed listing marked before", SHOWN, None, ["query"], None, True),
            ("the changed listing marked after", None, SHOWN, None, ["query"], True),
            ("only a listing that did not change marked", BOTH, SHOWN, ["query"], None, False),
            ("an unchanged listing marked beside the changed one", BOTH, SHOWN, ["query"], [],
             False),
            ("both marked, one changed", SHOWN, None, ["query", "filter"], None, True),
            ("nothing marked", SHOWN, None, None, None, False),
        ]
        for what, before, after, marked_before, marked_after, accepted in cases:
            with self.subTest(what):
                t = {"before": before, "after": after}
                if marked_before is not None:
                    t["orderDependentBefore"] = marked_before
                if marked_after is not None:
                    t["orderDependentAfter"] = marked_after
                self.assertEqual(check_oracles.order_marked(t), accepted)


if __name__ == "__main__":
    unittest.main()
