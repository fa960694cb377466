# The settings a screen gives, one at a time, on one environment.
echo '--- filter listing only'
$ZEQIMM browse --filter --environment BWP_Service
echo '--- supplier repository in context'
$ZEQIMM browse --provider BWP_Supplier --environment BWP_SupplierPortal
echo '--- explicit types (dictionary listing, preferred types first)'
$ZEQIMM browse --types BWPCasing,BWPPumpAssembly --environment BWP_Service
echo '--- modelers and core types'
$ZEQIMM browse --modelers BWPDoc,BWPMech --core-types PLMCoreRepReference,Port --environment BWP_Engineering
echo '--- attribute mask 2'
$ZEQIMM browse --mask 2 --types BWPPumpAssembly --environment BWP_Engineering
echo '--- no visibility check'
$ZEQIMM browse --no-check --environment BWP_Service
echo '--- new typing mode, JSON'
$ZEQIMM browse --zorbel --json --environment BWP_Manufacturing --filter
