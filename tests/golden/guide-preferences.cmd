# docs/visibility.md, preferred types and searchable instance types.
$ZEQIMM browse --model ../../examples/visibility/preferences/model.json
echo '--- the dictionary listing (new typing mode)'
$ZEQIMM browse --zorbel --model ../../examples/visibility/preferences/model.json
echo '--- SEARCH_INSTANCE defined'
SEARCH_INSTANCE=1 $ZEQIMM browse --zorbel --model ../../examples/visibility/preferences/model.json
