/*
 * Puts the metadata environment interface, which repeats the same calls under a different name for
 * each level, behind methods that take a Level and return a Result. Open creates and configures
 * the object, while Adopt takes one that is already built; the Tree then owns it, and the current
 * selections live inside that object. A method that takes a Level fetches a table of member
 * pointers with MembersOf, calls through it, and turns the outcome into a value or an Error.
 * SetTypeMask, DictionaryType and the two adapter getters call the object directly.
 */
#include "modern/Tree.h"

#include <new>

#include "ZEQLists.h"

namespace zeqimm {
namespace {

using Env = ZEQImmMetadataEnv;

// The interface's members of one level, and the names errors give for them.
struct LevelMembers {
  // The tables below fill these members by position, and the member's type picks the overload:
  // &Env::GetTypes becomes names or labels according to the list it takes. Members of the same
  // type, such as byName and remove, can be swapped in a table without the compiler noticing, so
  // keep the order.
  int (Env::*count)();
  int (Env::*names)(ZEQListValZEQString*&);
  int (Env::*labels)(ZEQListValZEQUnicodeString*&);
  HRESULT (Env::*byName)(const ZEQString&);
  HRESULT (Env::*byLabel)(const ZEQUnicodeString&);
  HRESULT (Env::*byIndex)(int);
  // Positive for a selection; Current reads 0 and -1 as nothing selected and anything lower as a
  // failure code.
  int (Env::*index)();
  HRESULT (Env::*name)(ZEQString*&);
  HRESULT (Env::*label)(ZEQUnicodeString*&);
  HRESULT (Env::*object)(ZEQBaseUnknown*&);  // null: the level has none
  HRESULT (Env::*remove)(const ZEQString&);
  // These names only fill Errors and have no part in choosing the member that is called, so a
  // change to a pointer above needs its name changed by hand.
  const char* countCall;
  const char* listCall;
  const char* setCall;
  const char* getCall;
  const char* removeCall;
  bool countMaybeNone;  // -1 counts both "none" and "failed"
};

// The null in the object place makes Object answer E_INVALIDARG for this level.
constexpr LevelMembers kEnvironment{&Env::GetEnvironmentsCount,
                                    &Env::GetEnvironments,
                                    &Env::GetEnvironments,
                                    &Env::SetEnvironment,
                                    &Env::SetEnvironment,
                                    &Env::SetEnvironment,
                                    &Env::GetEnvironment,
                                    &Env::GetEnvironment,
                                    &Env::GetEnvironment,
                                    nullptr,
                                    &Env::RemoveEnvironment,
                                    "GetEnvironmentsCount",
                                    "GetEnvironments",
                                    "SetEnvironment",
                                    "GetEnvironment",
                                    "RemoveEnvironment",
                                    false};
// The closing true travels into the Error that Count builds, so a caller can see that a failed
// count here may only mean that there are no types.
constexpr LevelMembers kType{&Env::GetTypesCount,
                             &Env::GetTypes,
                             &Env::GetTypes,
                             &Env::SetType,
                             &Env::SetType,
                             &Env::SetType,
                             &Env::GetType,
                             &Env::GetType,
                             &Env::GetType,
                             &Env::GetType,
                             &Env::RemoveType,
                             "GetTypesCount",
                             "GetTypes",
                             "SetType",
                             "GetType",
                             "RemoveType",
                             true};
constexpr LevelMembers kAttribute{&Env::GetAttributesCount,
                                  &Env::GetAttributes,
                                  &Env::GetAttributes,
                                  &Env::SetAttribute,
                                  &Env::SetAttribute,
                                  &Env::SetAttribute,
                                  &Env::GetAttribute,
                                  &Env::GetAttribute,
                                  &Env::GetAttribute,
                                  &Env::GetAttribute,
                                  &Env::RemoveAttribute,
                                  "GetAttributesCount",
                                  "GetAttributes",
                                  "SetAttribute",
                                  "GetAttribute",
                                  "RemoveAttribute",
                                  false};
// As for the types, a count of -1 is ambiguous here, hence the closing true.
constexpr LevelMembers kExtension{&Env::GetExtensionsCount,
                                  &Env::GetExtensions,
                                  &Env::GetExtensions,
                                  &Env::SetExtension,
                                  &Env::SetExtension,
                                  &Env::SetExtension,
                                  &Env::GetExtension,
                                  &Env::GetExtension,
                                  &Env::GetExtension,
                                  &Env::GetExtension,
                                  &Env::RemoveExtension,
                                  "GetExtensionsCount",
                                  "GetExtensions",
                                  "SetExtension",
                                  "GetExtension",
                                  "RemoveExtension",
                                  true};
constexpr LevelMembers kExtensionAttribute{&Env::GetExtensionAttributesCount,
                                           &Env::GetExtensionAttributes,
                                           &Env::GetExtensionAttributes,
                                           &Env::SetExtensionAttribute,
                                           &Env::SetExtensionAttribute,
                                           &Env::SetExtensionAttribute,
                                           &Env::GetExtensionAttribute,
                                           &Env::GetExtensionAttribute,
                                           &Env::GetExtensionAttribute,
                                           &Env::GetExtensionAttribute,
                                           &Env::RemoveExtensionAttribute,
                                           "GetExtensionAttributesCount",
                                           "GetExtensionAttributes",
                                           "SetExtensionAttribute",
                                           "GetExtensionAttribute",
                                           "RemoveExtensionAttribute",
                                           false};

// Level::Tree and Level::Services have no table and give null, which each caller must test before
// it calls through the result.
const LevelMembers* MembersOf(Level iLevel) {
  switch (iLevel) {
    case Level::Environment:
      return &kEnvironment;
    case Level::Type:
      return &kType;
    case Level::Attribute:
      return &kAttribute;
    case Level::Extension:
      return &kExtension;
    case Level::ExtensionAttribute:
      return &kExtensionAttribute;
    default:
      return nullptr;
  }
}

// The name given is that of the Tree method, because no interface call has been made at this
// point.
Error BadLevel(Level iLevel, const char* iCall) { return {E_INVALIDARG, iLevel, iCall, false}; }

// An int member's -1 (or E_FAIL read as an int, without a root) as a code.
HRESULT CountCode(int iCount) { return iCount < -1 ? static_cast<HRESULT>(iCount) : E_FAIL; }

// S_FALSE is a success code, so FAILED lets it pass and it has to be told apart afterwards. Any
// other success code counts as Changed.
Result<Selection> Selected(HRESULT iHr, Level iLevel, const char* iCall) {
  if (FAILED(iHr)) return Error{iHr, iLevel, iCall, false};
  return iHr == S_FALSE ? Selection::Unchanged : Selection::Changed;
}

Result<Tree> SettingFailed(HRESULT iHr, const char* iCall) {
  return Error{iHr, Level::Tree, iCall, false};
}

// Null when the allocation fails. The deployment flag is tested first and would hide a provider,
// which is why Open refuses the two together before it comes here.
Env* NewEnv(const ZEQString& iRoot, const Options& iOptions) {
  if (iOptions.deploymentExtensions) return new (std::nothrow) Env(iRoot, 1);
  if (!iOptions.provider.empty()) {
    return new (std::nothrow) Env(iRoot, ZEQString(iOptions.provider));
  }
  return new (std::nothrow) Env(iRoot);
}

ZEQListValZEQString StringList(const std::vector<std::string>& iNames) {
  ZEQListValZEQString list(static_cast<int>(iNames.size()));
  for (const std::string& name : iNames) list.Append(ZEQString(name));
  return list;
}

// The settings in the order the guide gives; a fresh object stores each list
// for the first time, so only a real failure is negative.
HRESULT ApplySettings(Env& ioEnv, const Options& iOptions, const char*& oCall) {
  // Stops at the first failure. oCall is set before each setter runs, so it names the one that
  // failed; the settings made before it stay in ioEnv, which Open then discards.
  HRESULT hr = S_OK;
  // A list that is not set skips its setter and leaves the object's own default in force. A list
  // that is set but empty is still passed on, so the two cases are not the same.
  if (iOptions.defaultCoreTypesForCusto) {
    ZEQRawCollint types(static_cast<int>(iOptions.defaultCoreTypesForCusto->size()));
    for (int type : *iOptions.defaultCoreTypesForCusto) types.Append(type);
    oCall = "SetDefaultCoreTypesForCusto";
    if (FAILED(hr = ioEnv.SetDefaultCoreTypesForCusto(&types))) return hr;
  }
  if (iOptions.coreTypes) {
    ZEQListValZEQString list = StringList(*iOptions.coreTypes);
    oCall = "SetCoreTypes";
    if (FAILED(hr = ioEnv.SetCoreTypes(list))) return hr;
  }
  if (iOptions.modelers) {
    ZEQListValZEQString list = StringList(*iOptions.modelers);
    oCall = "SetModelers";
    if (FAILED(hr = ioEnv.SetModelers(list))) return hr;
  }
  // One name serves the whole loop. Without explicit types no call is made, and the caller does
  // not read the name after S_OK.
  oCall = "SetDctType";
  for (const std::string& type : iOptions.explicitTypes) {
    ZEQString name(type);
    if (FAILED(hr = ioEnv.SetDctType(name))) return hr;
  }
  return S_OK;
}

}  // namespace

// Hands out a Tree only after every setting has been accepted; a half-configured object never
// reaches the caller.
Result<Tree> Tree::Open(std::string_view iRoot, const Options& iOptions) noexcept {
  if (iOptions.deploymentExtensions && !iOptions.provider.empty()) {
    return SettingFailed(E_INVALIDARG, "Options");
  }
  // Owned takes the pointer at once, so the early returns below leave no object behind.
  Owned<Env> env = Owned<Env>::Adopt(NewEnv(ZEQString(iRoot), iOptions));
  // Without a root, the stage reads as E_FAIL: the root could not be made.
  if (!env || env->GetZorbelStage() == static_cast<int>(E_FAIL)) {
    // A failed allocation and a missing root are reported alike. The null test has to come first,
    // since the stage is read through the pointer.
    return SettingFailed(E_OUTOFMEMORY, "ZEQImmMetadataEnv");
  }
  const char* call = "";
  HRESULT hr = ApplySettings(*env.Get(), iOptions, call);
  if (FAILED(hr)) return SettingFailed(hr, call);
  return Tree(std::move(env));
}

// Applies no settings and makes no test here. The pointer must not be null, because the methods
// below dereference it directly; BuildFromAdpType checks it before calling.
Tree Tree::Adopt(Owned<ZEQImmMetadataEnv> iEnv) noexcept { return Tree(std::move(iEnv)); }

Result<int> Tree::Count(Level iLevel) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "Count");
  // The inner parentheses are required: a call binds tighter than ->*, so without them the
  // expression would not compile.
  int count = (_Env.Get()->*members->count)();
  // Zero is a valid count, and only negative values become Errors. E_FAIL read as an int lies far
  // below -1 and keeps its value, while a plain -1 is turned into E_FAIL.
  if (count < 0)
    return Error{CountCode(count), iLevel, members->countCall, members->countMaybeNone};
  return count;
}

Result<std::vector<Entry>> Tree::List(Level iLevel) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "List");
  // Counting first keeps a failed listing retryable (class notes).
  Result<int> count = Count(iLevel);
  if (!count) return count.error();
  std::vector<Entry> entries;
  // An empty level is a success with no entries, and the interface is not asked for lists at all.
  if (count.value() == 0) return entries;
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  // The display names are asked whenever there are names, as a raw caller
  // asks them; lists that do not match the count cannot be zipped.
  const int named = (_Env.Get()->*members->names)(names);
  // When no names arrive, labelled simply repeats named and the test below rejects both: a count
  // of 3 with 0 names ends as E_FAIL without asking for labels.
  const int labelled = named > 0 ? (_Env.Get()->*members->labels)(labels) : named;
  // Equal sizes are what make the shared index in the loop valid; 3 names with 2 labels would read
  // past the end of the labels.
  if (named != count.value() || labelled != count.value() || !names || !labels) {
    return Error{E_FAIL, iLevel, members->listCall, false};
  }
  entries.reserve(static_cast<std::size_t>(count.value()));
  // The platform lists count from 1. The entry keeps this i as its index, the same numbering that
  // Current reports.
  for (int i = 1; i <= count.value(); ++i) {
    entries.push_back({(*names)[i].Std(), (*labels)[i].Std(), i});
  }
  return entries;
}

Result<Selection> Tree::Select(Level iLevel, std::string_view iName) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "Select");
  return Selected((_Env.Get()->*members->byName)(ZEQString(iName)), iLevel, members->setCall);
}

Result<Selection> Tree::SelectByDisplayName(Level iLevel,
                                            std::u16string_view iDisplayName) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "SelectByDisplayName");
  HRESULT hr = (_Env.Get()->*members->byLabel)(ZEQUnicodeString(iDisplayName));
  return Selected(hr, iLevel, members->setCall);
}

// Goes through ZEQString on the way to ZEQUnicodeString, so the platform's string classes decide
// how bytes outside ASCII are read. Text that is already UTF-16 avoids that step in the other
// overload.
Result<Selection> Tree::SelectByDisplayName(Level iLevel, std::string_view iDisplayName) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "SelectByDisplayName");
  HRESULT hr = (_Env.Get()->*members->byLabel)(ZEQUnicodeString(ZEQString(iDisplayName)));
  return Selected(hr, iLevel, members->setCall);
}

// The index goes on as given, with no range check here; the interface's code decides between
// Changed, Unchanged and an Error.
Result<Selection> Tree::SelectIndex(Level iLevel, int iIndex) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "SelectIndex");
  return Selected((_Env.Get()->*members->byIndex)(iIndex), iLevel, members->setCall);
}

// Has three outcomes: an Error, an empty optional when nothing is selected, or the entry. The
// index is read first because it separates them before any text is requested.
Result<std::optional<Entry>> Tree::Current(Level iLevel) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "Current");
  int index = (_Env.Get()->*members->index)();
  // A failure code read as an int is below -1, so -1 itself must not be caught here: it means no
  // selection.
  if (index < -1) return Error{static_cast<HRESULT>(index), iLevel, members->getCall, false};
  // -1: nothing selected (or the walk could not reach the level, which the
  // index alone does not tell); 0: a cleared extension selection.
  if (index <= 0) return std::optional<Entry>{};
  ZEQString* name = nullptr;
  ZEQUnicodeString* label = nullptr;
  HRESULT hr = (_Env.Get()->*members->name)(name);
  // A success code that comes with a null pointer is replaced by E_FAIL, so that the Error never
  // carries a success code. The getters below follow the same rule.
  if (FAILED(hr) || !name) return Error{FAILED(hr) ? hr : E_FAIL, iLevel, members->getCall, false};
  // An environment node keeps no display name (the interface then gives its
  // internal name): take the listing's, as List shows it.
  if (iLevel == Level::Environment) {
    ZEQListValZEQUnicodeString* labels = nullptr;
    // The listing must reach the index before it is read: with index 2 and 3 labels, the second
    // label is taken. If the listing fails or is too short, control goes on to the label getter
    // below instead of giving an Error.
    if (_Env->GetEnvironments(labels) >= index && labels) {
      return std::optional<Entry>{Entry{name->Std(), (*labels)[index].Std(), index}};
    }
  }
  hr = (_Env.Get()->*members->label)(label);
  if (FAILED(hr) || !label) return Error{FAILED(hr) ? hr : E_FAIL, iLevel, members->getCall, false};
  return std::optional<Entry>{Entry{name->Std(), label->Std(), index}};
}

// Works only for levels whose table has an object getter; the table test must come before the
// member test, which reads through it.
Result<Owned<ZEQBaseUnknown>> Tree::Object(Level iLevel) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members || !members->object) return BadLevel(iLevel, "Object");
  ZEQBaseUnknown* object = nullptr;
  HRESULT hr = (_Env.Get()->*members->object)(object);
  // Adopted before the code is examined, so an object delivered together with a failure is still
  // released.
  Owned<ZEQBaseUnknown> owned = Owned<ZEQBaseUnknown>::Adopt(object);
  if (FAILED(hr) || !owned) return Error{FAILED(hr) ? hr : E_FAIL, iLevel, members->getCall, false};
  return owned;
}

// True only for S_OK. Another success code, such as S_FALSE, gives false, so false is an answer
// and not an Error.
Result<bool> Tree::Remove(Level iLevel, std::string_view iName) noexcept {
  const LevelMembers* members = MembersOf(iLevel);
  if (!members) return BadLevel(iLevel, "Remove");
  HRESULT hr = (_Env.Get()->*members->remove)(ZEQString(iName));
  if (FAILED(hr)) return Error{hr, iLevel, members->removeCall, false};
  return hr == S_OK;
}

// Uses the same mapping as the Select methods, so S_FALSE from the interface is reported as
// Unchanged.
Result<Selection> Tree::SetTypeMask(short iMask) noexcept {
  return Selected(_Env->SetTypeMask(iMask), Level::Type, "SetTypeMask");
}

Result<Owned<ZEQIType>> Tree::DictionaryType() noexcept {
  ZEQIType_var type;
  HRESULT hr = _Env->GetDctType(type);
  if (FAILED(hr) || !type) return Error{FAILED(hr) ? hr : E_FAIL, Level::Type, "GetDctType", false};
  // Detach gives up the reference held by the _var and Adopt takes it over, so the count stays
  // balanced. Without Detach, the _var would release on return the object that the caller is about
  // to use.
  return Owned<ZEQIType>::Adopt(type.Detach());
}

Result<Owned<ZEQIAdpType>> Tree::AdapterType() noexcept {
  ZEQIAdpType* type = nullptr;
  HRESULT hr = _Env->GetAdpType(type);
  // The interface fills a raw pointer here, not a _var, so ownership is taken straight away, ahead
  // of the test.
  Owned<ZEQIAdpType> owned = Owned<ZEQIAdpType>::Adopt(type);
  if (FAILED(hr) || !owned)
    return Error{FAILED(hr) ? hr : E_FAIL, Level::Type, "GetAdpType", false};
  return owned;
}

// Differs from AdapterType in the level of its Error: a failure is reported at Extension, not at
// Type.
Result<Owned<ZEQIAdpExtType>> Tree::AdapterExtensionType() noexcept {
  ZEQIAdpExtType* type = nullptr;
  HRESULT hr = _Env->GetAdpExtType(type);
  Owned<ZEQIAdpExtType> owned = Owned<ZEQIAdpExtType>::Adopt(type);
  if (FAILED(hr) || !owned) {
    return Error{FAILED(hr) ? hr : E_FAIL, Level::Extension, "GetAdpExtType", false};
  }
  return owned;
}

}  // namespace zeqimm
