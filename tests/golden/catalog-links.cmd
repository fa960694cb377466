# A catalog that is a symbolic link to a file outside its directory is read
# by the platform, and told by check-catalogs and by browse's warnings; a
# link within the directory is not told. A catalog file name with control
# bytes is shown escaped.
D=$(mktemp -d "${TMPDIR:-/tmp}/zeqimm-links.XXXXXX") || exit 2
trap 'rm -rf "$D"' EXIT
D=$(cd "$D" && pwd -P) || exit 2
mkdir "$D/repo" "$D/repo/catalogs" "$D/elsewhere"
cat > "$D/repo/model.json" <<'MODEL'
{
  "connectedProvider": "Main",
  "providers": [{"name": "Main"}],
  "visibilityDirectories": ["catalogs"],
  "modelers": [{"id": "ModA", "types": ["Part", "Tool"]}],
  "environments": [{"id": "Env", "provider": "Main", "usableModelers": ["ModA"],
    "usableTypes": [{"modeler": "ModA", "core": "PLMCoreReference", "types": ["Part", "Tool"]}]}],
  "types": [
    {"id": "Part", "custo": "Part", "modeler": "ModA", "core": "PLMCoreReference",
     "coreType": 0, "dictType": "Part"},
    {"id": "Tool", "custo": "Tool", "modeler": "ModA", "core": "PLMCoreReference",
     "coreType": 0, "dictType": "Tool"}
  ],
  "dictTypes": [
    {"name": "PLMCoreReference"},
    {"name": "Part", "parent": "PLMCoreReference", "plmType": "Part"},
    {"name": "Tool", "parent": "PLMCoreReference", "plmType": "Tool"}
  ]
}
MODEL
echo 'Part = "queriable";' > "$D/elsewhere/outside.catalog"
echo 'Tool = "queriable";' > "$D/repo/catalogs/tool.txt"
ln -s ../../elsewhere/outside.catalog "$D/repo/catalogs/PLMVisibility_Part.catalog"
ln -s tool.txt "$D/repo/catalogs/PLMVisibility_Tool.catalog"
echo 'X = "queriable";' > "$D/repo/catalogs/$(printf 'PLMVisibility_E\033[31m').catalog"
cd "$D/repo" || exit 2
# The target is shown as it is, outside the model's folder: named D here.
$ZEQIMM check-catalogs --model model.json 2>&1 | sed "s|$D|D|g"
$ZEQIMM browse --model model.json 2>&1 | sed "s|$D|D|g"
