#!/usr/bin/env python3
"""Runs zeqimm commands with --json and validates each output against its
schema in docs/schemas/ (JSON Schema 2020-12, python3-jsonschema).

    check_json.py ZEQIMM SCHEMA_DIR CASES

CASES is a text file of lines "SCHEMA EXIT ARGS...", run from its own
directory; ARGS are split like a shell would, and {tmp} in them becomes a
new temporary directory (removed afterwards). Every schema is also checked
to be a valid schema whose every property carries a description, so that no
field goes undocumented, and whose every object refuses fields it does not
name, so that no field goes unchecked.
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

import jsonschema


def load_schemas(schema_dir):
    schemas = {}
    for name in sorted(os.listdir(schema_dir)):
        if name.endswith(".schema.json"):
            with open(os.path.join(schema_dir, name), encoding="utf-8") as f:
                schemas[name[: -len(".schema.json")]] = json.load(f)
    return schemas


def undocumented(node, where):
    """Paths of properties that have no description."""
    found = []
    if isinstance(node, dict):
        for key, value in node.get("properties", {}).items():
            if isinstance(value, dict) and "description" not in value and "$ref" not in value:
                found.append(f"{where}/properties/{key}")
        for key, value in node.items():
            found += undocumented(value, f"{where}/{key}")
    elif isinstance(node, list):
        for index, value in enumerate(node):
            found += undocumented(value, f"{where}/{index}")
    return found


def open_objects(node, where, composed):
    """Paths of objects with properties that accept further ones: each must
    say additionalProperties or unevaluatedProperties false, unless it is a
    definition only composed (allOf) into an object that closes itself, or
    a condition (if/then/else) on an object that is closed where it is."""
    found = []
    if isinstance(node, dict):
        closed = (node.get("additionalProperties") is False
                  or node.get("unevaluatedProperties") is False)
        conditional = any(part in ("if", "then", "else") for part in where.split("/"))
        if "properties" in node and not closed and where not in composed and not conditional:
            found.append(where)
        for key, value in node.items():
            found += open_objects(value, f"{where}/{key}", composed)
    elif isinstance(node, list):
        for index, value in enumerate(node):
            found += open_objects(value, f"{where}/{index}", composed)
    return found


def composed_definitions(schemas):
    """"NAME#/$defs/X" of each definition referenced from an allOf of an
    object that says unevaluatedProperties false."""
    composed = set()

    def walk(node, name):
        if isinstance(node, dict):
            if node.get("unevaluatedProperties") is False:
                for part in node.get("allOf", []):
                    ref = part.get("$ref", "")
                    target, _, pointer = ref.partition("#")
                    composed.add(f"{target[:-len('.schema.json')] if target else name}#{pointer}")
            for value in node.values():
                walk(value, name)
        elif isinstance(node, list):
            for value in node:
                walk(value, name)

    for name, schema in schemas.items():
        walk(schema, name)
    return composed


def validator_factory(schemas):
    """Validators that resolve references between the schemas from memory,
    never from the network: with the referencing library of newer
    jsonschema releases, else with the RefResolver of older ones (Debian
    12 ships 4.10)."""
    try:
        import referencing

        registry = referencing.Registry().with_resources(
            (schema["$id"], referencing.Resource.from_contents(schema))
            for schema in schemas.values())
        return lambda schema: jsonschema.Draft202012Validator(schema, registry=registry)
    except ImportError:
        store = {schema["$id"]: schema for schema in schemas.values()}
        return lambda schema: jsonschema.Draft202012Validator(
            schema, resolver=jsonschema.RefResolver.from_schema(schema, store=store))


def main():
    zeqimm, schema_dir, cases_file = (os.path.abspath(arg) for arg in sys.argv[1:4])
    schemas = load_schemas(schema_dir)
    failures = []
    for name, schema in schemas.items():
        jsonschema.Draft202012Validator.check_schema(schema)
        failures += [f"{name}: no description at {path}" for path in undocumented(schema, "#")]
    composed = composed_definitions(schemas)
    for name, schema in schemas.items():
        failures += [f"{name}: an object that accepts unknown fields at {path}"
                     for path in open_objects(schema, "#", {"#" + c.partition("#")[2] for c in composed
                                                            if c.startswith(name + "#")})]
    make_validator = validator_factory(schemas)

    cases_dir = os.path.dirname(os.path.abspath(cases_file))
    env = dict(os.environ, LC_ALL="C")
    for variable in ("ZEQPLMVisibilityTrace", "SEARCH_INSTANCE", "V2_VISIBILITY_INHERITANCE",
                     "ZEQ_MODEL_FILE", "ZEQ_RSC_DEFAULT_DIR", "ZEQ_LRXNAV_TRACE"):
        env.pop(variable, None)
    count = 0
    with open(cases_file, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    for line in lines:
        if not line or line.startswith("#"):
            continue
        schema_name, expected_exit, *args = shlex.split(line)
        with tempfile.TemporaryDirectory() as scratch:
            args = [arg.replace("{tmp}", os.path.join(scratch, "out")) for arg in args]
            run = subprocess.run([zeqimm] + args, cwd=cases_dir, env=env, capture_output=True)
        label = " ".join(args)
        if run.returncode != int(expected_exit):
            failures.append(f"{label}: exit status {run.returncode}, expected {expected_exit}: "
                            + run.stderr.decode(errors="replace").strip())
            continue
        try:
            document = json.loads(run.stdout)
        except ValueError as error:
            failures.append(f"{label}: not JSON: {error}")
            continue
        validator = make_validator(schemas[schema_name])
        for error in validator.iter_errors(document):
            failures.append(f"{label}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
        count += 1
    for failure in failures:
        print(failure)
    print(f"{count} outputs validated against {len(schemas)} schemas, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
