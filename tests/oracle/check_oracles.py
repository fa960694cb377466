#!/usr/bin/env python3
"""Checks the tool's answers against each other over generated repositories
with random catalog and model edits, seeded so that a failing case can be
run again alone.

    check_oracles.py ZEQIMM ORACLE [--cases N] [--seed S] [--case I] [--keep DIR]

Each case generates a repository (`zeqimm generate`, a second visibility
directory beside its first), edits it a little into an old state, then
copies and edits the copy into a new state. An edit changes a catalog value
(to a valid value, an invalid one or a wrongly cased one), removes a key,
removes a catalog, moves a catalog to the other directory, or changes a
type's parent in the model. ORACLE is one of

  diff     diff's changed types per environment and listing are exactly
           the difference of the two states' browse documents, and it
           says something vanished exactly when a listing lost a type;
  explain  for a few types of the new state, setting the value of the entry
           that explain names as deciding to one that gives the opposite
           answer flips the answer in a fresh process (or explain named no
           entry);
  reasons  for each type whose offer changed, an entry that diff's reasons
           name (deciding or read on the way) differs between the two states
           or lies in a catalog of the type's parent chain that differs; or
           diff marks the changed listing as depending on the order of the
           checks and the reasons name the entries read.

Case I uses the seed S * 1000003 + I, whatever N is. Failures are printed
with the case's seed and edits; the exit status is 1 when one is found.
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

VALID = ["queriable", "queriable only", "filterable only"]
INVALID = ["none", "hidden", "queryable", "queriable,filterable", "queriable only please"]
WRONG_CASE = ["Queriable", "QUERIABLE", "Queriable Only", "filterable Only"]
LISTINGS = ("query", "filter")
DIRECTORIES = ("catalogs", "catalogs2")
# The screen settings a case reads both states with: the default, the
# dictionary listing of the new typing mode, default core types that decide
# where no catalog does.
SETTINGS = [[], [], ["--zorbel"], ["--default-core-types", "Reference"],
            ["--zorbel", "--default-core-types", "Reference"]]
ENTRY = re.compile(r'^(\s*)([^#/=\s][^=]*?)(\s*=\s*")(.*)(";\s*)$')


# What the cases exercised, printed at the end, so that an oracle that checks
# nothing shows.
SEEN = {"changes": 0, "cases with changes": 0, "entries flipped": 0, "no entry decided": 0,
        "reasons checked": 0, "order-dependent changes": 0}


class ToolError(Exception):
    pass


def run(zeqimm, args, statuses=(0,)):
    done = subprocess.run([zeqimm, *args, "--quiet"], capture_output=True, text=True,
                          env={**os.environ, "LC_ALL": "C"})
    if done.returncode not in statuses:
        raise ToolError(f"zeqimm {' '.join(args)}: status {done.returncode}\n{done.stderr}")
    return done


def run_json(zeqimm, args, statuses=(0,)):
    return json.loads(run(zeqimm, [*args, "--json"], statuses).stdout)


class State:
    """A repository on disk: its model and its catalog files."""

    def __init__(self, root):
        self.root = root
        self.model_path = os.path.join(root, "model.json")
        with open(self.model_path, encoding="utf-8") as f:
            self.model = json.load(f)
        self.settings = []

    def save(self):
        with open(self.model_path, "w", encoding="utf-8") as f:
            json.dump(self.model, f, indent=1)

    def catalogs(self):
        found = []
        for directory in DIRECTORIES:
            for name in sorted(os.listdir(os.path.join(self.root, directory))):
                found.append(os.path.join(directory, name))
        return found

    def read(self, relative):
        with open(os.path.join(self.root, relative), encoding="utf-8") as f:
            return f.read().split("\n")

    def write(self, relative, lines):
        with open(os.path.join(self.root, relative), "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    def type_ids(self):
        return [t["id"] for t in self.model["types"] if t["id"].startswith("Gen_Product")]

    def dict_types(self):
        return {d["name"]: d for d in self.model["dictTypes"]}


def generate(zeqimm, rng, root):
    types = rng.randint(12, 40)
    depth = rng.randint(1, 3)
    every = rng.randint(2, 6)
    run(zeqimm, ["generate", "--types", str(types), "--depth", str(depth), "--catalog-every",
                 str(every), root])
    os.mkdir(os.path.join(root, DIRECTORIES[1]))
    state = State(root)
    state.model["visibilityDirectories"] = list(DIRECTORIES)
    for provider in state.model.get("providers", []):
        provider["visibilityDirectories"] = list(DIRECTORIES)
    state.save()
    return state, f"generate --types {types} --depth {depth} --catalog-every {every}"


def entry_lines(lines):
    return [i for i, line in enumerate(lines) if ENTRY.match(line)]


def edit_value(rng, state):
    catalogs = [c for c in state.catalogs() if entry_lines(state.read(c))]
    if not catalogs:
        return None
    catalog = rng.choice(catalogs)
    lines = state.read(catalog)
    at = rng.choice(entry_lines(lines))
    kind, values = rng.choice([("valid", VALID), ("invalid", INVALID), ("case", WRONG_CASE)])
    value = rng.choice(values)
    match = ENTRY.match(lines[at])
    lines[at] = match.group(1) + match.group(2) + match.group(3) + value + match.group(5)
    state.write(catalog, lines)
    return f"{catalog}:{at + 1}: value {kind} {value!r}"


def remove_key(rng, state):
    catalogs = [c for c in state.catalogs() if entry_lines(state.read(c))]
    if not catalogs:
        return None
    catalog = rng.choice(catalogs)
    lines = state.read(catalog)
    at = rng.choice(entry_lines(lines))
    removed = lines.pop(at)
    state.write(catalog, lines)
    return f"{catalog}:{at + 1}: removed {removed!r}"


def remove_catalog(rng, state):
    catalogs = state.catalogs()
    if not catalogs:
        return None
    catalog = rng.choice(catalogs)
    os.remove(os.path.join(state.root, catalog))
    return f"{catalog}: removed"


def move_catalog(rng, state):
    catalogs = state.catalogs()
    if not catalogs:
        return None
    catalog = rng.choice(catalogs)
    directory, name = catalog.split(os.sep)
    other = DIRECTORIES[1] if directory == DIRECTORIES[0] else DIRECTORIES[0]
    if os.path.exists(os.path.join(state.root, other, name)):
        return None
    shutil.move(os.path.join(state.root, catalog), os.path.join(state.root, other, name))
    return f"{catalog}: moved to {other}"


def change_parent(rng, state):
    dict_types = state.dict_types()
    own = [t["dictType"] for t in state.model["types"] if t.get("dictType") in dict_types]
    own = [name for name in own if name.startswith("Gen_Product")]
    if not own:
        return None
    child = rng.choice(own)

    def ancestors(name):
        seen = []
        while name in dict_types and name not in seen:
            seen.append(name)
            name = dict_types[name].get("parent", "")
        return seen

    candidates = [name for name in dict_types
                  if name != child and child not in ancestors(name)
                  and name != dict_types[child].get("parent")]
    if not candidates:
        return None
    parent = rng.choice(candidates)
    dict_types[child]["parent"] = parent
    state.save()
    return f"model: parent of {child} set to {parent}"


def add_catalog(rng, state):
    """Base states only: a catalog of its own for a type that has none, so
    that the states hold more than the generated heads' catalogs."""
    present = {os.path.basename(c) for c in state.catalogs()}
    ids = [t for t in state.type_ids() if f"PLMVisibility_{t}.catalog" not in present]
    if not ids:
        return None
    type_id = rng.choice(ids)
    value = rng.choice(VALID + INVALID[:1] + WRONG_CASE[:1])
    catalog = os.path.join(rng.choice(DIRECTORIES), f"PLMVisibility_{type_id}.catalog")
    state.write(catalog, ["# Added.", f'{type_id} = "{value}";', ""])
    return f"{catalog}: added with {value!r}"


EDITS = [edit_value, edit_value, remove_key, remove_catalog, move_catalog, change_parent]


def apply_edits(rng, state, count, edits):
    done = []
    for _ in range(count):
        for _attempt in range(5):
            what = rng.choice(edits)(rng, state)
            if what is not None:
                done.append(what)
                break
    return done


def make_case(zeqimm, rng, work):
    old_root = os.path.join(work, "old")
    state, how = generate(zeqimm, rng, old_root)
    story = [how]
    story += ["old: " + e for e in apply_edits(rng, state, rng.randint(0, 4),
                                               EDITS + [add_catalog, add_catalog])]
    new_root = os.path.join(work, "new")
    shutil.copytree(old_root, new_root)
    new = State(new_root)
    story += ["new: " + e for e in apply_edits(rng, new, rng.randint(1, 3), EDITS)]
    settings = rng.choice(SETTINGS)
    story.append("settings: " + (" ".join(settings) or "the default"))
    old, new = State(old_root), State(new_root)
    old.settings = new.settings = settings
    return old, new, story


def offers(browse):
    """(environment, listing) -> the set of types that listing offers."""
    result = {}
    for environment in browse["environments"]:
        for listing in LISTINGS:
            result[(environment["name"], listing)] = {
                t["name"] for t in environment["types"] if t.get(listing)}
    return result


def check_diff(zeqimm, rng, old, new):
    diff = run_json(zeqimm, ["diff", old.model_path, new.model_path, *new.settings],
                    statuses=(0, 1))
    before = offers(run_json(zeqimm, ["browse", "--model", old.model_path, *old.settings]))
    after = offers(run_json(zeqimm, ["browse", "--model", new.model_path, *new.settings]))
    expected = set()
    for key in set(before) | set(after):
        for name in before.get(key, set()) ^ after.get(key, set()):
            expected.add((*key, name))
    reported = set()
    for environment in diff["environments"]:
        for t in environment["types"]:
            for listing in LISTINGS:
                was = bool(t["before"] and t["before"][listing])
                now = bool(t["after"] and t["after"][listing])
                if was != now:
                    reported.add((environment["name"], listing, t["name"]))
    SEEN["changes"] += len(expected)
    SEEN["cases with changes"] += 1 if expected else 0
    failures = []
    for item in sorted(expected - reported):
        failures.append(f"browse differs, diff says nothing: {item}")
    for item in sorted(reported - expected):
        failures.append(f"diff reports a change that browse does not show: {item}")
    lost = any(before[key] - after.get(key, set()) for key in before)
    if diff["vanished"] != lost:
        failures.append(f"diff says vanished {diff['vanished']}, browse says {lost}")
    return failures, diff


def opposite(flag, use):
    if not flag:
        return "queriable"
    return "filterable only" if use == "query" else "queriable only"


def explain(zeqimm, state, type_id, use):
    args = ["explain", "--model", state.model_path, type_id, *state.settings]
    if use == "filter":
        args.append("--filter")
    return run_json(zeqimm, args)["types"][0]["answer"]


def check_explain(zeqimm, rng, _old, new, samples=2):
    failures = []
    for type_id in rng.sample(new.type_ids(), min(samples, len(new.type_ids()))):
        use = rng.choice(LISTINGS)
        answer = explain(zeqimm, new, type_id, use)
        decided = answer.get("decidedBy")
        if not decided or decided.get("kind") != "value":
            SEEN["no entry decided"] += 1
            continue
        SEEN["entries flipped"] += 1
        lines = new.read(decided["file"])
        at = [i for i in entry_lines(lines) if ENTRY.match(lines[i]).group(2) == decided["key"]]
        if len(at) != 1:
            failures.append(f"{type_id} ({use}): explain names key {decided['key']!r} of "
                            f"{decided['file']}, found {len(at)} times there")
            continue
        flipped_root = new.root + "-flipped"
        shutil.copytree(new.root, flipped_root)
        flipped = State(flipped_root)
        flipped.settings = new.settings
        value = opposite(answer["flag"], use)
        match = ENTRY.match(lines[at[0]])
        lines[at[0]] = match.group(1) + match.group(2) + match.group(3) + value + match.group(5)
        flipped.write(decided["file"], lines)
        again = explain(zeqimm, flipped, type_id, use)
        shutil.rmtree(flipped_root)
        if again["flag"] == answer["flag"]:
            failures.append(
                f"{type_id} ({use}): explain says {decided['file']}:{at[0] + 1} key "
                f"{decided['key']!r} = {decided['value']!r} decided {answer['flag']}, but "
                f"{value!r} there still gives {again['flag']} ({again.get('decidedBy', {})})")
    return failures


def chain_catalogs(state, type_id):
    """The catalog names of a type and its dictionary ancestors."""
    dict_types = state.dict_types()
    by_id = {t["id"]: t for t in state.model["types"]}
    name = by_id.get(type_id, {}).get("dictType", type_id)
    names, seen = [f"PLMVisibility_{type_id}"], set()
    while name in dict_types and name not in seen:
        seen.add(name)
        names.append(f"PLMVisibility_{name}")
        name = dict_types[name].get("parent", "")
    return names


def catalog_text(state, catalog):
    for directory in DIRECTORIES:
        path = os.path.join(state.root, directory, catalog + ".catalog")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                return directory, f.read()
    return None


def named_catalogs(reason):
    """The catalog files a reason names: the deciding entry's and every entry
    read on the way, which name the catalogs where a preset, the default
    core types or an inherited answer took over."""
    if not reason:
        return []
    files = [reason["catalog"]] if reason.get("catalog") else []
    files += [e["catalog"] for e in reason.get("path", []) if e.get("catalog")]
    return [os.path.basename(f)[:-8] for f in files if f.endswith(".catalog")]


def order_marked(t):
    """Whether diff marks a listing whose offer changed as depending on the
    order of the checks: the same catalogs give another answer when another
    type's check filled the cache first."""
    marked = set(t.get("orderDependentBefore", [])) | set(t.get("orderDependentAfter", []))
    return any(bool(t["before"] and t["before"][use]) != bool(t["after"] and t["after"][use])
               for use in marked)


def check_reasons(zeqimm, rng, old, new):
    failures, diff = check_diff(zeqimm, rng, old, new)
    for environment in diff["environments"]:
        for t in environment["types"]:
            if t["before"] == t["after"]:
                continue
            SEEN["reasons checked"] += 1
            named = named_catalogs(t.get("reasonBefore")) + named_catalogs(t.get("reasonAfter"))
            differs = any(catalog_text(old, c) != catalog_text(new, c) for c in named)
            chain_old = chain_catalogs(old, t["name"])
            chain_new = chain_catalogs(new, t["name"])
            chain_differs = chain_old != chain_new or any(
                catalog_text(old, c) != catalog_text(new, c) for c in chain_old)
            on_chain = any(c in chain_old + chain_new for c in named)
            if differs or (chain_differs and on_chain):
                continue
            if order_marked(t) and named:
                SEEN["order-dependent changes"] += 1
                continue
            texts = [r.get("text") for r in (t.get("reasonBefore"), t.get("reasonAfter")) if r]
            failures.append(f"{t['name']}: its offer changed, but no entry the reasons name "
                            f"differs ({texts if named else 'none named'})")
    return failures


ORACLES = {"diff": lambda z, r, o, n: check_diff(z, r, o, n)[0],
           "explain": check_explain, "reasons": check_reasons}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zeqimm")
    parser.add_argument("oracle", choices=sorted(ORACLES))
    parser.add_argument("--cases", type=int, default=100)
    parser.add_argument("--seed", type=int, default=24)
    parser.add_argument("--case", type=int, help="run this case only")
    parser.add_argument("--keep", help="leave each case's states in this directory")
    options = parser.parse_args()
    cases = [options.case] if options.case is not None else range(options.cases)
    failed = 0
    for case in cases:
        rng = random.Random(options.seed * 1000003 + case)
        work = tempfile.mkdtemp(prefix=f"zeqimm-oracle-{case}-", dir=options.keep)
        try:
            old, new, story = make_case(options.zeqimm, rng, work)
            failures = ORACLES[options.oracle](options.zeqimm, rng, old, new)
        except ToolError as error:
            story, failures = locals().get("story", []), [str(error)]
        finally:
            if not options.keep:
                shutil.rmtree(work, ignore_errors=True)
        if failures:
            failed += 1
            print(f"case {case} (--seed {options.seed} --case {case}):")
            for line in story:
                print(f"  {line}")
            for failure in failures:
                print(f"  FAIL {failure}")
    seen = ", ".join(f"{what} {count}" for what, count in SEEN.items() if count)
    print(f"{options.oracle}: {len(cases)} cases, {failed} failed ({seen or 'nothing checked'})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
