# docs/screens.md, the visibility default: without default core types for
# customized types nothing is hidden in the classic listing, while the
# dictionary listing takes other candidates (none in this small model).
$ZEQIMM browse --no-check --model fixtures/visibility/model.json | grep -v 'attribute'
echo '--- the dictionary listing'
$ZEQIMM browse --no-check --zorbel --model fixtures/visibility/model.json
