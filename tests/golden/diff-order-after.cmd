# diff marks an order-dependent answer in the state it belongs to: here only
# the new state lacks Gasket's own key, so only its mark is order-dependent.
$ZEQIMM diff fixtures/order-keyed.json ../../examples/visibility/order/model.json
echo "status $?"
$ZEQIMM diff --json fixtures/order-keyed.json ../../examples/visibility/order/model.json \
  | grep -A2 -E '"orderDependent(Before|After)?"'
echo "--- and the mirror: only the old state lacks it"
$ZEQIMM diff --json ../../examples/visibility/order/model.json fixtures/order-keyed.json \
  | grep -A2 -E '"orderDependent(Before|After)?"'
