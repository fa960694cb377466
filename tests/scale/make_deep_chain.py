#!/usr/bin/env python3
"""Writes a model whose one listed type sits DEPTH parent steps below the
only type with a visibility catalog: make_deep_chain.py DIR DEPTH [LOOP]

With LOOP the top's parent is the bottom instead, so that the chain loops
back and has no catalog."""
import json
import os
import sys

out, depth = sys.argv[1], int(sys.argv[2])
loop = len(sys.argv) > 3
os.makedirs(os.path.join(out, "catalogs"), exist_ok=True)
names = ["Chain%06d" % level for level in range(depth)]
bottom = names[-1]
dict_types = [{"name": "PLMCoreReference"}]
for level, name in enumerate(names):
    parent = names[level - 1] if level else (bottom if loop else "PLMCoreReference")
    dict_types.append({"name": name, "parent": parent})
dict_types[-1].update({"plmType": bottom, "package": "ChainPkg", "searchable": True})
model = {
    "connectedProvider": "Chain",
    "providers": [{"name": "Chain", "connected": True}],
    "visibilityDirectories": ["catalogs"],
    "packages": ["ChainPkg"],
    "modelers": [{"id": "ChainMod", "types": [bottom]}],
    "environments": [{
        "id": "ChainEnv", "nls": "Chain",
        "usableModelers": ["ChainMod"],
        "usableTypes": [{"modeler": "ChainMod", "core": "PLMCoreReference", "types": [bottom]}],
    }],
    "types": [{"id": bottom, "modeler": "ChainMod", "core": "PLMCoreReference",
               "coreType": 0, "nls": "Bottom", "attributes": [{"id": "V_Name", "nls": "Name"}],
               "dictType": bottom}],
    "dictTypes": dict_types,
}
with open(os.path.join(out, "model.json"), "w") as f:
    json.dump(model, f)
with open(os.path.join(out, "catalogs", "PLMVisibility_%s.catalog" % names[0]), "w") as f:
    f.write('%s = "queriable";\n' % names[0])
