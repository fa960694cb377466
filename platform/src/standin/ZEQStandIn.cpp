/*
 * Keeps one process-wide record of the model in force, its two switches, the call journal and the
 * fault rules, and decides from it how a platform call ends. A model is loaded, compiled into a
 * snapshot and then put in force by InstallSnapshot; CurrentSnapshot does this on demand when
 * nothing is installed. EnterSlow takes each call handed to it through the journal, then the armed
 * call number, then the fault rules, and returns the outcome. Whatever changes journalling, the
 * rules or the armed call must call UpdateHook afterwards, since g_HookActive is derived from
 * those three.
 */
#include "ZEQStandIn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <utility>

#include "ZEQCallHook.h"
#include "ZEQModelLoader.h"
#include "metadata/ZEQMetadataObjects.h"
#include "standin/ZEQStandInState.h"

namespace zeq_internal {

bool g_HookActive = false;
// Reset leaves this count running, which is why FailCallNumber counts from its present value and
// not from zero.
long g_TotalCalls = 0;

}  // namespace zeq_internal

namespace {

struct JournalEntry {
  std::string operation;
  std::string text;
};

struct FaultRule {
  ZEQFault fault;
  int matched = 0;  // calls that matched operation and argument so far
};

struct State {
  ZEQSnapshotPtr snapshot;
  // Not cleared by Reset, so a number kept from before a reset does not come back for the model
  // installed after it.
  unsigned long generation = 0;  // installs so far
  bool zorbel = false;
  bool newTyping = false;
  bool journalOn = false;
  std::vector<JournalEntry> journal;
  std::vector<FaultRule> faults;
  long failCall = 0;  // value of g_TotalCalls that the armed call will have; 0: off
  ZEQFault::Action failAction = ZEQFault::Action::Fail;
  HRESULT failHr = E_FAIL;
};

// Every name a platform operation gives ZEQEnterCall, sorted; the table
// test over the operations keeps it complete.
const std::vector<std::string>& Operations() {
  // IsOperation runs a binary search on this list, so a new name must go in at its place in byte
  // order. A colon sorts before letters there: "ZEQIType::ListRelatedTypes" comes before
  // "ZEQITypeDictionary::ListTypesInPackages".
  static const std::vector<std::string> s_Operations = {
      "ZEQGetEnv",
      "ZEQGlobalFunctions::GetTypeDictionary",
      "ZEQIAdpType::GetTypeName",
      "ZEQIPLMCompMetaDataService::FindEnvironment",
      "ZEQIPLMCompMetaDataService::GetEnvironment",
      "ZEQIPLMCompMetaDataService::GetPLMTypeFromId",
      "ZEQIPLMCompMetaDataService::ListEnvironments",
      "ZEQIPLMCompMetaDataService::ListModelers",
      "ZEQIType::GetParentType",
      "ZEQIType::GetTypeName",
      "ZEQIType::ListRelatedTypes",
      "ZEQITypeDictionary::ListTypesInPackages",
      "ZEQITypeDictionaryInternal::CollectRelatedTypes",
      "ZEQLRXNavConnectionServices::GetConnectedProvider",
      "ZEQLRXNavConnectionServices::IsConnected",
      "ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt",
      "ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes",
      "ZEQLRXNavMetadataServices::GetDctTypeFromPLMType",
      "ZEQLRXNavMetadataServices::GetDctTypeFromType",
      "ZEQLRXNavMetadataServices::GetExtensions",
      "ZEQLRXNavMetadataServices::GetNLSAttName",
      "ZEQLRXNavMetadataServices::GetNLSTypeName",
      "ZEQLRXNavMetadataServices::GetPLMTypeFromDctType",
      "ZEQLRXNavMetadataServices::GetTypesFromModeler",
      "ZEQLRXNavMetadataServices::IsZorbelActivated",
      "ZEQLRXNavMetadataServices::ListAllPackages",
      "ZEQLRXNavMetadataServices::ListAllSearchableTypes",
      "ZEQLRXNavMetadataServices::ListAttributesForZorbel",
      "ZEQLRXNavMetadataServices::ListCustoSubTypes",
      "ZEQLRXNavMetadataServices::ListSecondaryTypes",
      "ZEQPLMBaseObject::GetId",
      "ZEQPLMComponentServices::GetMetaDataService",
      "ZEQPLMEnvironment::GetUsableExtensions",
      "ZEQPLMEnvironment::GetUsableTypes",
      "ZEQPLMEnvironment::ListUsableModelers",
      "ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories",
      "ZEQPLMType::GetAdpTypeFromPLMType",
      "ZEQPLMType::GetCoreType",
      "ZEQPLMType::GetPLMTypeFromAdpType",
      "ZEQPLMType::GetTypeId",
      "ZEQPLMType::IsVisible",
      "ZEQPLMType::ListAttributes",
      "ZEQPLMType::QueryInterface",
      "ZEQPLMTypeH::GetIType",
      "ZEQPLMTypeH::GetPLMType",
      "ZEQPLMTypeId::GetNames",
      "ZEQRscCatalog::BuildResource",
      "ZEQRscCatalog::GetCatalogRsc",
      "ZEQRscCatalog::LoadRscCatalog",
      "ZEQRscCatalog::UnloadRscCatalog",
      "ZEQTykPLMNavCustoAccessPublicServices::IsACustoType",
      "ZEQTykTypeProtectedServices::GenerateNameFromLateType",
      "ZEQTykTypeProtectedServices::IsaSortOf",
      "ZEQZorbelLevel::NewTyping",
  };
  return s_Operations;
}

// Prints the message in every case and also hands it over when oError is given; the move comes
// last because the print still needs the text.
void Refuse(const std::string& iWhat, const std::string& iName, std::string* oError) {
  std::string message = iWhat + ": unknown platform operation \"" + iName +
                        "\" (ZEQStandIn::OperationNames lists them)";
  std::fprintf(stderr, "ZEQStandIn::%s\n", message.c_str());
  if (oError) *oError = std::move(message);
}

// Built on first use so that calls made by other libraries' static
// initialisers find it ready.
State& GetState() {
  static State state;
  return state;
}

void UpdateHook() {
  const State& state = GetState();
  zeq_internal::g_HookActive = state.journalOn || !state.faults.empty() || state.failCall != 0;
}

// iHr counts only for Fail; an empty outcome reports S_OK whatever code the rule carries.
zeq_internal::ZEQCallOutcome OutcomeOf(ZEQFault::Action iAction, HRESULT iHr) {
  zeq_internal::ZEQCallOutcome outcome;
  if (iAction == ZEQFault::Action::Fail) {
    outcome.kind = zeq_internal::ZEQCallOutcome::Kind::Fail;
    outcome.hr = iHr;
  } else {
    outcome.kind = zeq_internal::ZEQCallOutcome::Kind::Empty;
    outcome.hr = S_OK;
  }
  return outcome;
}

// Builds text such as "Op(a, b)", or "Op()" without arguments. The bare operation name is stored
// beside it so that CallCount can compare whole names without parsing the text.
void Record(const char* iOperation, std::initializer_list<std::string> iArguments) {
  std::string text = iOperation;
  text += '(';
  bool first = true;
  for (const std::string& argument : iArguments) {
    if (!first) text += ", ";
    text += argument;
    first = false;
  }
  text += ')';
  GetState().journal.push_back({iOperation, std::move(text)});
}

bool Matches(const ZEQFault& iFault, const char* iOperation,
             std::initializer_list<std::string> iArguments) {
  if (iFault.operation != iOperation) return false;
  // A rule without an argument matches every call of its operation. Otherwise only the first
  // argument is compared, so a call without arguments never matches.
  if (iFault.argument.empty()) return true;
  return iArguments.size() > 0 && *iArguments.begin() == iFault.argument;
}

// iSnapshot must not be null. Each install overwrites both switches with the model's own values,
// so a switch set by hand lasts only until the next install. They are read before the move empties
// iSnapshot.
void InstallSnapshot(ZEQSnapshotPtr iSnapshot) {
  State& state = GetState();
  state.zorbel = iSnapshot->Model().zorbel;
  state.newTyping = iSnapshot->Model().newTyping;
  state.snapshot = std::move(iSnapshot);
  ++state.generation;
}

// The model named by ZEQ_MODEL_FILE, or an empty one.
void InstallDefault() {
  ZEQModel model;
  const char* path = std::getenv("ZEQ_MODEL_FILE");
  if (path != nullptr) {
    std::string error;
    // Loaded into a separate object, so that a file that fails halfway leaves the default model
    // empty and not partly filled.
    ZEQModel loaded;
    if (ZEQModelLoader::LoadFile(path, loaded, error)) {
      model = std::move(loaded);
    } else {
      std::fprintf(stderr, "ZEQ_MODEL_FILE: %s\n", error.c_str());
    }
  }
  ZEQSnapshotPtr snapshot = ZEQModelSnapshot::Compile(std::move(model));
  // When compiling fails the state stays without a snapshot, and the next CurrentSnapshot call
  // tries again.
  if (snapshot) InstallSnapshot(std::move(snapshot));
}

}  // namespace

namespace zeq_internal {

ZEQCallOutcome EnterSlow(const char* iOperation, std::initializer_list<std::string> iArguments) {
  State& state = GetState();
  ZEQCallOutcome outcome;
  try {
    if (state.journalOn) Record(iOperation, iArguments);
  } catch (const std::exception&) {
    // Out of memory: the entry is lost, the call itself goes on.
  }
  // The armed call fires once and is then disarmed, and the hook flag is worked out again because
  // this may have been its last reason to be on.
  if (state.failCall != 0 && g_TotalCalls == state.failCall) {
    outcome = OutcomeOf(state.failAction, state.failHr);
    state.failCall = 0;
    UpdateHook();
  }
  // Every rule counts its matching calls, even when an earlier one fired.
  for (FaultRule& rule : state.faults) {
    if (!Matches(rule.fault, iOperation, iArguments)) continue;
    ++rule.matched;
    if (!outcome.Proceed()) continue;
    // An nth of 0 fires on every match, any other value on that match alone. With two rules for
    // one operation, nth 1 and nth 2, the first call fires the first rule while the second counts
    // 1; the next call brings the second to 2 and fires it. A rule whose turn falls on a call
    // already decided loses that turn.
    if (rule.fault.nth == 0 || rule.fault.nth == rule.matched) {
      outcome = OutcomeOf(rule.fault.action, rule.fault.hr);
    }
  }
  return outcome;
}

}  // namespace zeq_internal

namespace zeq_standin {

const ZEQSnapshotPtr& CurrentSnapshot() {
  State& state = GetState();
  if (!state.snapshot) InstallDefault();
  return state.snapshot;
}

// Unlike CurrentSnapshot, this installs nothing.
unsigned long GenerationOf(const ZEQModelSnapshot* iSnapshot) {
  const State& state = GetState();
  return iSnapshot != nullptr && state.snapshot.get() == iSnapshot ? state.generation : 0;
}

bool ZorbelActivated() {
  // The first install writes the switch, so it has to happen before the switch is read.
  zeq_standin::CurrentSnapshot();
  return GetState().zorbel;
}

bool NewTyping() {
  zeq_standin::CurrentSnapshot();
  return GetState().newTyping;
}

}  // namespace zeq_standin

void ZEQStandIn::Install(ZEQModel iModel) {
  ZEQSnapshotPtr snapshot = ZEQModelSnapshot::Compile(std::move(iModel));
  if (!snapshot) {
    std::fprintf(stderr, "ZEQStandIn::Install: out of memory, the model in force is kept\n");
    return;
  }
  InstallSnapshot(std::move(snapshot));
}

// The state is touched only after both loading and compiling succeed; on failure the model in
// force stays.
bool ZEQStandIn::InstallFile(const std::string& iPath, std::string& oError) {
  ZEQModel model;
  if (!ZEQModelLoader::LoadFile(iPath, model, oError)) return false;
  ZEQSnapshotPtr snapshot = ZEQModelSnapshot::Compile(std::move(model));
  if (!snapshot) {
    oError = iPath + ": out of memory";
    return false;
  }
  InstallSnapshot(std::move(snapshot));
  oError.clear();
  return true;
}

// Does not trigger the default install, so the result is null before first use and after Reset.
std::shared_ptr<const ZEQModel> ZEQStandIn::Current() {
  const ZEQSnapshotPtr& snapshot = GetState().snapshot;
  if (!snapshot) return nullptr;
  // The returned pointer shares ownership of the whole snapshot, so the model stays alive for its
  // holder after a later install or Reset.
  return std::shared_ptr<const ZEQModel>(snapshot, &snapshot->Model());
}

void ZEQStandIn::SetJournal(bool iOn) {
  // Switching off keeps the entries already recorded; ClearJournal drops them.
  GetState().journalOn = iOn;
  UpdateHook();
}

std::vector<std::string> ZEQStandIn::Journal() {
  std::vector<std::string> texts;
  texts.reserve(GetState().journal.size());
  for (const JournalEntry& entry : GetState().journal) texts.push_back(entry.text);
  return texts;
}

std::size_t ZEQStandIn::JournalSize() { return GetState().journal.size(); }

void ZEQStandIn::ClearJournal() { GetState().journal.clear(); }

// Counts journal entries, so calls made while journalling was off or before the last ClearJournal
// are not included. -1 sets an unknown name apart from an operation with no entries.
int ZEQStandIn::CallCount(const std::string& iOperation) {
  if (!IsOperation(iOperation)) {
    Refuse("CallCount", iOperation, nullptr);
    return -1;
  }
  int count = 0;
  for (const JournalEntry& entry : GetState().journal) count += entry.operation == iOperation;
  return count;
}

const std::vector<std::string>& ZEQStandIn::OperationNames() { return Operations(); }

bool ZEQStandIn::IsOperation(const std::string& iName) {
  return std::binary_search(Operations().begin(), Operations().end(), iName);
}

bool ZEQStandIn::AddFault(ZEQFault iFault, std::string* oError) {
  if (!IsOperation(iFault.operation)) {
    Refuse("AddFault", iFault.operation, oError);
    return false;
  }
  // Rules are kept in the order added, which is their precedence in EnterSlow. Equal rules are not
  // merged; each keeps its own count.
  GetState().faults.push_back({std::move(iFault), 0});
  UpdateHook();
  if (oError) oError->clear();
  return true;
}

bool ZEQStandIn::AttributeListedBy(const ZEQPLMAttribute* iAttribute, std::string& oTypeId) {
  oTypeId.clear();
  // The exact type is compared, so a class derived from PLMAttribute is refused too. This check is
  // what makes the static_cast below valid.
  if (iAttribute == nullptr || typeid(*iAttribute) != typeid(zeq_metadata::PLMAttribute)) {
    return false;
  }
  oTypeId = static_cast<const zeq_metadata::PLMAttribute*>(iAttribute)->ListingTypeId();
  return true;
}

void ZEQStandIn::ClearFaults() {
  GetState().faults.clear();
  UpdateHook();
}

void ZEQStandIn::SetZorbelActivated(bool iOn) {
  zeq_standin::CurrentSnapshot();  // a later first install must not undo the switch
  GetState().zorbel = iOn;
}

void ZEQStandIn::SetNewTyping(bool iOn) {
  zeq_standin::CurrentSnapshot();
  GetState().newTyping = iOn;
}

long ZEQStandIn::TotalCalls() { return zeq_internal::g_TotalCalls; }

void ZEQStandIn::FailCallNumber(long iCall, ZEQFault::Action iAction, HRESULT iHr) {
  State& state = GetState();
  // With 40 calls counted, an iCall of 3 arms call 43. Zero or a negative number disarms, and a
  // new request replaces an earlier one.
  state.failCall = iCall > 0 ? zeq_internal::g_TotalCalls + iCall : 0;
  state.failAction = iAction;
  state.failHr = iHr;
  UpdateHook();
}

// Returns to the state before any install, so the next use reads ZEQ_MODEL_FILE again.
void ZEQStandIn::Reset() {
  State& state = GetState();
  state.snapshot.reset();
  state.zorbel = false;
  state.newTyping = false;
  state.journalOn = false;
  state.journal.clear();
  state.faults.clear();
  state.failCall = 0;
  UpdateHook();
}
