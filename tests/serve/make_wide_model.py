#!/usr/bin/env python3
"""Writes a model of one environment that lists COUNT types:
make_wide_model.py DIR COUNT

Types come in groups of ten: the first of a group has a visibility catalog
saying "queriable"; the others have none and inherit it through their
dictionary parent. Each type has three attributes."""
import json
import os
import sys

out, count = sys.argv[1], int(sys.argv[2])
catalogs = os.path.join(out, "catalogs")
os.makedirs(catalogs, exist_ok=True)
names = ["Wide%06d" % index for index in range(count)]
dict_types = [{"name": "PLMCoreReference"}]
types = []
for index, name in enumerate(names):
    head = names[index - index % 10]
    dict_types.append({"name": name, "parent": "PLMCoreReference" if name == head else head,
                       "plmType": name, "package": "WidePkg", "searchable": True})
    types.append({"id": name, "modeler": "WideMod", "core": "PLMCoreReference", "coreType": 0,
                  "nls": "Wide type %d" % index, "dictType": name,
                  "attributes": [{"id": "V_Name", "nls": "Name"},
                                 {"id": "V_Revision", "nls": "Revision"},
                                 {"id": "WideSize", "nls": "Size"}]})
    if name == head:
        with open(os.path.join(catalogs, "PLMVisibility_%s.catalog" % name), "w") as f:
            f.write('%s = "queriable";\n' % name)
model = {
    "connectedProvider": "Wide",
    "providers": [{"name": "Wide", "connected": True}],
    "visibilityDirectories": ["catalogs"],
    "packages": ["WidePkg"],
    "modelers": [{"id": "WideMod", "types": names}],
    "environments": [{
        "id": "WideEnv", "nls": "Wide",
        "usableModelers": ["WideMod"],
        "usableTypes": [{"modeler": "WideMod", "core": "PLMCoreReference", "types": names}],
    }],
    "types": types,
    "dictTypes": dict_types,
}
with open(os.path.join(out, "model.json"), "w") as f:
    json.dump(model, f)
