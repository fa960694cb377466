#!/usr/bin/env python3
"""The tool's rules, one table per family, each row a small model made here:
how diff classifies a change and what --fail-on vanish makes of it, the exit
status of every command for each of its outcomes (lost output included), and
the fields of each JSON document, validated against its schema and pinned
where the schema cannot say the value.

    tool_rules.py ZEQIMM SCHEMA_DIR
"""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "json"))
import check_json  # noqa: E402  (the schemas, resolved from memory)

ZEQIMM = None
SCHEMAS = None
MAKE_VALIDATOR = None
VARIABLES = ("ZEQPLMVisibilityTrace", "SEARCH_INSTANCE", "V2_VISIBILITY_INHERITANCE",
             "ZEQ_MODEL_FILE", "ZEQ_RSC_DEFAULT_DIR", "ZEQ_LRXNAV_TRACE", "NO_COLOR",
             "PLMSearch_ExplicitExtensionVisibility", "PLMSearch_UseNotMaskDefault")


def run(args, cwd=None, stdout=subprocess.PIPE, stdin=""):
    env = dict(os.environ, LC_ALL="C")
    for variable in VARIABLES:
        env.pop(variable, None)
    return subprocess.run([ZEQIMM] + args, cwd=cwd, env=env, stdout=stdout,
                          stderr=subprocess.PIPE, text=True, input=stdin)


# A repository of parts: each part a type of modeler ModA listed in Env, a
# dictionary type under PLMCoreReference, and a catalog of its own.
def part(name, value="queriable", attributes=("Name",), nls=None):
    return {"name": name, "value": value, "attributes": list(attributes),
            "nls": nls if nls is not None else "Part " + name}


def base_state():
    return {"environments": [{"id": "Env", "nls": "Environment",
                              "parts": [part("PartA"), part("PartB"), part("PartC")]}],
            "extra": {}}


def write_state(directory, state):
    """Writes STATE as model.json with its catalogs under DIRECTORY."""
    catalogs = os.path.join(directory, "catalogs")
    os.makedirs(catalogs, exist_ok=True)
    types, dict_types, environments, seen = [], [{"name": "PLMCoreReference"}], [], set()
    for environment in state["environments"]:
        names = [p["name"] for p in environment["parts"]]
        entry = {"id": environment["id"], "nls": environment["nls"], "usableModelers": ["ModA"]}
        if names:
            entry["usableTypes"] = [{"modeler": "ModA", "core": "PLMCoreReference",
                                     "types": names}]
        environments.append(entry)
        for p in environment["parts"]:
            if p["name"] in seen:
                continue
            seen.add(p["name"])
            types.append({"id": p["name"], "custo": p["name"], "modeler": "ModA",
                          "core": "PLMCoreReference", "coreType": 0, "nls": p["nls"],
                          "dictType": p["name"],
                          "attributes": [{"id": a, "nls": a} if isinstance(a, str)
                                         else {"id": a[0], "nls": a[1]}
                                         for a in p["attributes"]]})
            dict_types.append({"name": p["name"], "parent": "PLMCoreReference",
                               "plmType": p["name"]})
            if p["value"] is not None:
                with open(os.path.join(catalogs, f"PLMVisibility_{p['name']}.catalog"), "w",
                          encoding="utf-8") as f:
                    f.write(f'{p["name"]} = "{p["value"]}";\n')
    model = {"connectedProvider": "Main", "providers": [{"name": "Main"}],
             "visibilityDirectories": ["catalogs"],
             "modelers": [{"id": "ModA", "types": sorted(seen)}],
             "environments": environments, "types": types, "dictTypes": dict_types}
    model.update(state["extra"])
    path = os.path.join(directory, "model.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(model, f, indent=1)
    return path


class ToolTest(unittest.TestCase):
    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory()
        self.tmp = self._scratch.name
        self._count = 0

    def tearDown(self):
        self._scratch.cleanup()

    def state(self, state):
        self._count += 1
        return write_state(os.path.join(self.tmp, f"s{self._count}"), state)

    def document(self, schema, args, status=0, cwd=None):
        """Runs a --json command, checks its status and its schema, gives it."""
        result = run(args, cwd=cwd)
        self.assertEqual(result.returncode, status, result.stderr)
        document = json.loads(result.stdout)
        errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
                  for e in MAKE_VALIDATOR(SCHEMAS[schema]).iter_errors(document)]
        self.assertEqual(errors, [])
        return document


def find_type(document, environment, name):
    for e in document["environments"]:
        if e["name"] == environment:
            for t in e["types"]:
                if t["name"] == name:
                    return t
    return None


class DiffRules(ToolTest):
    """Each row changes one thing between OLD and NEW; the status without and
    with --fail-on vanish, `vanished`, and what the document says of it."""

    def test_classification_and_fail_on(self):
        def value(name, to):
            def edit(s):
                for p in s["environments"][0]["parts"]:
                    if p["name"] == name:
                        p["value"] = to
            return edit

        def attribute_nls(s):
            s["environments"][0]["parts"][0]["attributes"] = [("Name", "Label")]

        def add_type(s):
            s["environments"][0]["parts"].append(part("PartD"))

        def drop_type(s):
            s["environments"][0]["parts"].pop()

        def reorder(s):
            s["environments"][0]["parts"].reverse()

        def drop_environment(s):
            s["environments"] = [e for e in s["environments"] if e["id"] != "Spare"]

        def add_attribute(s):
            s["environments"][0]["parts"][1]["attributes"] = ["Name", "Mass"]

        def type_nls(s):
            s["environments"][0]["parts"][1]["nls"] = "Renamed"

        rows = [
            # label, edit of NEW, status, status with --fail-on vanish, vanished
            ("same", lambda s: None, 0, 0, False),
            ("a type loses only the filter listing", value("PartB", "queriable only"), 1, 1, True),
            ("a type loses only the query listing", value("PartB", "filterable only"), 1, 1, True),
            ("a type loses both listings", value("PartB", "hidden"), 1, 1, True),
            ("a type leaves the model", drop_type, 1, 1, True),
            ("a type appears", add_type, 1, 0, False),
            ("a type gains the filter listing back", None, 1, 0, False),
            ("types change places", reorder, 1, 0, False),
            ("an attribute is added", add_attribute, 1, 0, False),
            ("an attribute's display name changes", attribute_nls, 1, 0, False),
            ("an environment that offered no type disappears", drop_environment, 1, 0, False),
        ]
        for label, edit, status, vanish_status, vanished in rows:
            with self.subTest(label):
                old = base_state()
                old["environments"].append({"id": "Spare", "nls": "Spare", "parts": []})
                if label == "a type gains the filter listing back":
                    value("PartB", "queriable only")(old)
                    new = base_state()
                else:
                    new = copy.deepcopy(old)
                    edit(new)
                paths = [self.state(old), self.state(new)]
                self.assertEqual(run(["diff"] + paths, stdout=subprocess.DEVNULL).returncode,
                                 status)
                self.assertEqual(run(["diff", "--fail-on", "vanish"] + paths,
                                     stdout=subprocess.DEVNULL).returncode, vanish_status)
                document = self.document("diff", ["diff", "--json"] + paths, status)
                self.assertEqual(document["vanished"], vanished)
                self.assertEqual(document["differences"] > 0, status == 1)
                if label == "an attribute's display name changes":
                    changes = find_type(document, "Env", "PartA")["attributes"]
                    self.assertEqual(sorted((a["nls"], a["change"]) for a in changes),
                                     [("Label", "added"), ("Name", "removed")])
                if label == "an environment that offered no type disappears":
                    self.assertEqual([(e["name"], e["change"], e["typesBefore"])
                                      for e in document["environments"]],
                                     [("Spare", "vanishes", 0)])

    def test_environment_that_offered_types_vanishes(self):
        old = base_state()
        new = copy.deepcopy(old)
        new["environments"].append({"id": "Other", "nls": "Other", "parts": [part("PartA")]})
        paths = [self.state(new), self.state(old)]
        self.assertEqual(run(["diff", "--fail-on", "vanish"] + paths,
                             stdout=subprocess.DEVNULL).returncode, 1)
        self.assertEqual(run(["diff", "--fail-on", "vanish"] + paths[::-1],
                             stdout=subprocess.DEVNULL).returncode, 0)

    def test_reason_quoted_is_that_of_a_use_that_offers_the_type(self):
        """Each state quotes the check of a listing that offers the type there
        (a changed one first), else the one that stopped it: its flag says
        which use was asked."""
        rows = [
            # old value, new value, offer before, offer after, flag before, flag after
            ("queriable", "queriable only", (True, True), (True, False), True, True),
            ("queriable", "filterable only", (True, True), (False, True), True, True),
            ("queriable only", "queriable", (True, False), (True, True), True, True),
            ("queriable only", "filterable only", (True, False), (False, True), True, True),
            # a word the check does not know hides it: the classic check's key is missing
            ("queriable", "hidden", (True, True), None, True, False),
        ]
        for old_value, new_value, before, after, flag_before, flag_after in rows:
            with self.subTest(f"{old_value} -> {new_value}"):
                old, new = base_state(), base_state()
                old["environments"][0]["parts"][1]["value"] = old_value
                new["environments"][0]["parts"][1]["value"] = new_value
                document = self.document("diff",
                                         ["diff", "--json", self.state(old), self.state(new)], 1)
                partb = find_type(document, "Env", "PartB")
                self.assertEqual(partb["before"], {"query": before[0], "filter": before[1]})
                self.assertEqual(partb["after"],
                                 after and {"query": after[0], "filter": after[1]})
                self.assertEqual((partb["reasonBefore"]["value"], partb["reasonBefore"]["flag"]),
                                 (old_value, flag_before))
                self.assertEqual(
                    (partb["reasonAfter"].get("value"), partb["reasonAfter"]["flag"]),
                    (new_value if after else None, flag_after))


class ExitStatuses(ToolTest):
    """Every command, each of its outcomes."""

    def test_each_command_and_outcome(self):
        clean = self.state(base_state())
        problems_state = base_state()
        problems_state["environments"][0]["parts"][0]["value"] = "queriable onyl"
        problems = self.state(problems_state)
        changed_state = base_state()
        changed_state["environments"][0]["parts"].pop()
        changed = self.state(changed_state)
        script_ok = os.path.join(self.tmp, "ok.zqs")
        script_bad = os.path.join(self.tmp, "bad.zqs")
        with open(script_ok, "w", encoding="utf-8") as f:
            f.write("new BROWSE\n")
        with open(script_bad, "w", encoding="utf-8") as f:
            f.write("new BROWSE\nfrobnicate\n")
        missing = os.path.join(self.tmp, "absent.json")
        rows = [
            (["browse", "--model", clean], 0),
            (["browse", "--model", clean, "--environment", "Nowhere"], 2),
            (["browse", "--model", missing], 2),
            (["browse", "--model", clean, "--mask", "lots"], 2),
            (["explain", "--model", clean, "PartA"], 0),
            (["explain", "--model", clean, "Nothing"], 2),
            (["explain", "--model", clean], 2),
            (["check-catalogs", "--model", clean], 0),
            (["check-catalogs", "--model", problems], 1),
            (["check-catalogs", "--model", missing], 2),
            (["diff", clean, clean], 0),
            (["diff", clean, changed], 1),
            (["diff", clean, missing], 2),
            (["diff", "--fail-on", "nothing", clean, changed], 2),
            (["generate", "--types", "5", os.path.join(self.tmp, "gen")], 0),
            (["generate", "--types", "none", os.path.join(self.tmp, "gen2")], 2),
            (["run", "--model", clean, script_ok], 0),
            (["run", "--model", clean, script_bad], 1),
            (["run", "--model", clean, os.path.join(self.tmp, "absent.zqs")], 2),
            (["shell", "--model", clean, "<", "new BROWSE\nGetEnvironmentsCount\n"], 0),
            # an interactive shell reports a bad line and goes on: still 0
            (["shell", "--model", clean, "<", "frobnicate\n"], 0),
            (["shell", "--model", missing, "<", ""], 2),
            (["frobnicate"], 2),
            (["browse", "--frob"], 2),
            ([], 2),
            (["--help"], 0),
            (["--version"], 0),
            (["browse", "--help"], 0),
        ]
        for args, status in rows:
            with self.subTest(" ".join(os.path.basename(a) for a in args)):
                stdin = ""
                if "<" in args:
                    args, stdin = args[:args.index("<")], args[-1]
                result = run(args, stdin=stdin)
                self.assertEqual(result.returncode, status, result.stderr)
                if status == 2:
                    self.assertRegex(result.stderr, r"^zeqimm: ")
                    self.assertEqual(result.stderr.count("\n"), 1, result.stderr)

    def test_modeler_known_from_a_type_alone(self):
        """--modelers names a modeler that the model lists, or that only a
        type of it names; any other is an error."""
        path = self.state(base_state())
        with open(path, encoding="utf-8") as f:
            model = json.load(f)
        model["modelers"] = []
        for environment in model["environments"]:  # they would name it too
            del environment["usableModelers"], environment["usableTypes"]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(model, f)
        for modeler, status in (("ModA", 0), ("ModB", 2), ("", 0)):
            with self.subTest(modeler):
                result = run(["browse", "--model", path, "--modelers", modeler])
                self.assertEqual(result.returncode, status, result.stderr)

    def test_lost_output(self):
        """A full disk: 1, except where 1 is a finding (2 there); 2 stays 2."""
        clean = self.state(base_state())
        changed_state = base_state()
        changed_state["environments"][0]["parts"].pop()
        changed = self.state(changed_state)
        rows = [
            (["browse", "--model", clean], 1),
            (["browse", "--json", "--model", clean], 1),
            (["explain", "--model", clean, "PartA"], 1),
            (["check-catalogs", "--model", clean], 2),
            (["check-catalogs", "--json", "--model", clean], 2),
            (["diff", clean, changed], 2),
            (["diff", "--json", clean, clean], 2),
            (["diff", "--fail-on", "vanish", clean, changed], 2),
            (["browse", "--model", clean, "--environment", "Nowhere"], 2),
            (["--version"], 1),
        ]
        with open("/dev/full", "w", encoding="utf-8") as full:
            for args, status in rows:
                with self.subTest(" ".join(os.path.basename(a) for a in args)):
                    result = run(args, stdout=full)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(result.stderr.count("\n"), 1, result.stderr)


class DocumentFields(ToolTest):
    """Values a schema cannot pin: they follow from the command line."""

    def test_browse_environment_setting(self):
        clean = self.state(base_state())
        document = self.document("browse", ["browse", "--json", "--model", clean])
        self.assertIsNone(document["settings"]["environment"])
        self.assertEqual([e["name"] for e in document["environments"]], ["Env"])
        document = self.document("browse",
                                 ["browse", "--json", "--model", clean, "--environment", "Env"])
        self.assertEqual(document["settings"]["environment"], "Env")
        self.assertEqual(document["settings"]["model"], clean)

    def test_generated_dictionary_types_are_listed_in_new_typing(self):
        out = os.path.join(self.tmp, "gen")
        generated = self.document("generate", ["generate", "--json", "--types", "6", out])
        model = generated["model"]
        document = self.document("browse", ["browse", "--json", "--zorbel", "--model", model])
        names = [t["name"] for e in document["environments"] for t in e["types"]]
        self.assertGreaterEqual(len(names), 6, names)

    def test_catalog_values_that_count_as_not_queriable(self):
        rows = [
            ("queriable", None),
            ("queriable only", None),
            ("Queriable", 'differs from "queriable" only in letter case'),
            ("FILTERABLE ONLY", 'differs from "filterable only" only in letter case'),
            ("queriable ", 'has blanks around "queriable"'),
            ("\tqueriable only", 'has blanks around "queriable only"'),
            (" filterable only\t", 'has blanks around "filterable only"'),
            ("queriable onyl", 'is none of "queriable"'),
            ("", 'is none of "queriable"'),
        ]
        for value, problem in rows:
            with self.subTest(repr(value)):
                state = base_state()
                state["environments"][0]["parts"][0]["value"] = value
                result = run(["check-catalogs", "--json", "--model", self.state(state)])
                document = json.loads(result.stdout)
                found = [p for p in document["problems"] if p["kind"] == "value-invalid"]
                self.assertEqual(result.returncode, 0 if problem is None else 1)
                if problem is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, document["problems"])
                    self.assertIn(problem, found[0]["message"])

    def test_value_without_effect_is_found_only_in_the_types_own_catalog(self):
        state = base_state()
        state["environments"][0]["parts"].append(part("Ext", None))
        path = self.state(state)
        with open(path, encoding="utf-8") as f:
            model = json.load(f)
        # Ext has no core name: "queriable only" cannot take effect for it.
        for t in model["types"]:
            if t["id"] == "Ext":
                del t["core"], t["custo"], t["modeler"], t["coreType"]
        model["environments"][0]["usableTypes"][0]["types"].remove("Ext")
        model["environments"][0]["usableExtensions"] = {"PartA": ["Ext"]}
        model["types"][0]["extensions"] = ["Ext"]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(model, f)
        catalogs = os.path.join(os.path.dirname(path), "catalogs")
        rows = [("own catalog", "PLMVisibility_Ext", ["value-ineffective"]),
                ("another type's catalog", "PLMVisibility_PartC", [])]
        for label, catalog, kinds in rows:
            with self.subTest(label):
                own = os.path.join(catalogs, "PLMVisibility_Ext.catalog")
                if os.path.exists(own):
                    os.remove(own)
                with open(os.path.join(catalogs, "PLMVisibility_PartC.catalog"), "w",
                          encoding="utf-8") as f:
                    f.write('PartC = "queriable";\n')
                with open(os.path.join(catalogs, catalog + ".catalog"), "a",
                          encoding="utf-8") as f:
                    f.write('Ext = "queriable only";\n')
                status = 1 if kinds else None
                result = run(["check-catalogs", "--json", "--model", path])
                document = json.loads(result.stdout)
                found = [p["kind"] for p in document["problems"]]
                self.assertEqual([k for k in found if k == "value-ineffective"], kinds, found)
                if status is not None:
                    self.assertEqual(result.returncode, status)


def main():
    global ZEQIMM, SCHEMAS, MAKE_VALIDATOR
    ZEQIMM = os.path.abspath(sys.argv[1])
    SCHEMAS = check_json.load_schemas(os.path.abspath(sys.argv[2]))
    MAKE_VALIDATOR = check_json.validator_factory(SCHEMAS)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
