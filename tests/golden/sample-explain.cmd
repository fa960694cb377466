# Why types of the sample are shown or hidden. The types are checked in one
# process, in order: BWPCasing's parent is then found in the cache.
$ZEQIMM explain BWPImpeller BWPCasing BWPSealKit BWPWiringHarness BWPWorkInstruction
echo '--- for a filter'
$ZEQIMM explain --filter BWPLegacyPump BWPCostExt
echo '--- in the supplier repository'
$ZEQIMM explain --provider BWP_Supplier BWPImpeller
echo '--- without a check'
$ZEQIMM explain --no-check BWPTestRig
