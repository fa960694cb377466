# README and docs/tool.md, diff: the catalog change under review, as run
# from the repository's root.
cd ../.. || exit 2
$ZEQIMM diff --model examples/sample/model.json \
  --catalogs examples/catalog-review/catalogs/common,examples/catalog-review/catalogs/supplier
