// The two visibility checks and the process-wide cache they share.
//
// A check answers through an in/out flag that the caller presets with its
// default answer; the flag is written only when a definite answer is found.
// The cache is two parallel lists (keys, codes) that only ever grow.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ZEQGetEnv.h"
#include "ZEQIType.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQPLMCoreType.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "ZEQPLMTypeH.h"
#include "ZEQRscCatalog.h"
#include "ZEQTykPLMNavCustoAccessPublicServices.h"
#include "ZEQTykTypeProtectedServices.h"
#include "ZEQZorbelLevel.h"
#include "services/ZEQImmCatalogNames.h"
#include "services/ZEQImmServicesAccess.h"

namespace {

constexpr unsigned char kTrue = 1;
constexpr unsigned char kFalse = 0;

constexpr const char* kClassicLabel = "ZEQImmMetadataEnvServices::IsTypeQueriableInRsc";
constexpr const char* kInheritedLabel = "ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2";

// Cache code of a type without catalog that takes its answer from its parent.
constexpr int kCodeFromParent = -1;

const char* FlagText(unsigned char iFlag) { return iFlag ? "TRUE" : "FALSE"; }

void TraceExit(const char* iLabel, HRESULT iHr, unsigned char iFlag) {
  if (!ZEQLRXNavUtilitiesTrace::GetLRXNavTrace()) return;
  ZEQString text = ZEQString("HR= ") + ZEQLRXNavUtilitiesTrace::ConvertHRESULTToChar(iHr) +
                   ", oIsQueriable=" + FlagText(iFlag);
  ZEQLRXNavUtilitiesTrace::TrqTraceOUTVal(iLabel, text.ConvertToChar());
}

// The platform writes the text of a failed load only when asked: ask only
// when the trace shows it.
void TraceCatalogError(const char* iLabel) {
  if (!ZEQLRXNavUtilitiesTrace::GetLRXNavTrace()) return;
  ZEQLRXNavUtilitiesTrace::TrqTraceVal(iLabel, ZEQRscCatalog::GetError());
}

void TraceNoCatalog() { TraceCatalogError("No catalog found: "); }

// --- The cache -------------------------------------------------------------

bool CacheExists() {
  return ZEQImmServicesAccess::TypeKey() != nullptr && ZEQImmServicesAccess::TypeInfo() != nullptr;
}

// The first entry of iKey wins; a key without a code at its position is no hit.
bool LookupCode(const ZEQString& iKey, int& oCode) {
  if (!CacheExists()) return false;
  const ZEQListValZEQString& keys = *ZEQImmServicesAccess::TypeKey();
  const ZEQRawCollint& codes = *ZEQImmServicesAccess::TypeInfo();
  int position = keys.Locate(iKey, 1);
  if (position < 1 || position > codes.Size()) return false;
  oCode = codes[position];
  return true;
}

void StoreCode(const ZEQString& iKey, int iCode) {
  if (!CacheExists()) return;
  ZEQImmServicesAccess::TypeKey()->Append(iKey);
  ZEQImmServicesAccess::TypeInfo()->Append(iCode);
}

// --- Catalog values --------------------------------------------------------

int CodeOfValue(const ZEQString& iValue) {
  std::string_view value = iValue.View();
  if (value == "queriable") return 1;
  if (value == "queriable only") return 2;
  if (value == "filterable only") return 3;
  return 0;
}

// One cached code serves both uses: the flag depends on iForQuery.
unsigned char FlagOfCode(int iCode, unsigned char iForQuery) {
  switch (iCode) {
    case 1:
      return kTrue;
    case 2:
      return iForQuery == 1 ? kTrue : kFalse;
    case 3:
      return iForQuery == 0 ? kTrue : kFalse;
    default:
      return kFalse;
  }
}

// The UTF-8 text of the iPosition-th visibility directory. The list comes
// back the same from check to check: the last few texts are kept, and a
// directory is converted again only when it differs from the one before.
const char* DirectoryText(const ZEQUnicodeString& iDirectory, std::size_t iPosition,
                          ZEQString& ioSpare) {
  struct Converted {
    ZEQUnicodeString from;
    ZEQString text;
  };
  static Converted s_Converted[4];
  if (iPosition >= std::size(s_Converted)) {
    iDirectory.ConvertToChar(ioSpare);
    return ioSpare.ConvertToChar();
  }
  Converted& converted = s_Converted[iPosition];
  if (converted.from != iDirectory) {
    converted.from = iDirectory;
    iDirectory.ConvertToChar(converted.text);
  }
  return converted.text.ConvertToChar();
}

// Loads iCatalogName from the visibility directories of iProviderName, else
// from the platform's default location. A name that could leave its
// directory is never handed to the platform.
bool LocateCatalog(ZEQRscCatalog& ioCatalog, const ZEQString& iCatalogName,
                   const ZEQString* iProviderName) {
  if (!ZEQImmIsSafeCatalogName(iCatalogName)) return false;
  const char* name = iCatalogName.ConvertToChar();
  ZEQListValZEQUnicodeString directories;
  HRESULT hr = ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(directories,
                                                                                  iProviderName);
  if (SUCCEEDED(hr)) {
    ZEQString spare;
    std::size_t position = 0;
    for (const ZEQUnicodeString& directory : directories) {
      if (ioCatalog.LoadRscCatalog(name, DirectoryText(directory, position++, spare)) > 0) {
        return true;
      }
      ZEQRscCatalog::UnloadRscCatalog(name);
    }
  }
  // The default location reports a load by any non-zero result.
  return ioCatalog.LoadRscCatalog(name, nullptr) != 0;
}

// False, after the "No key found: " trace, when the catalog lacks iKey. A
// failed read counts as missing rather than as an empty value.
bool ReadValue(const ZEQRscCatalog& iCatalog, const ZEQString& iKey, ZEQString& oValue) {
  if (iCatalog.GetCatalogRsc(iKey.ConvertToChar(), oValue, nullptr, 0) > 0) return true;
  TraceCatalogError("No key found: ");
  return false;
}

// --- Classic check ---------------------------------------------------------

// Blanks, then dashes, become underscores, so that a plain type name can
// name a catalog.
ZEQString NormalizedName(const ZEQString& iName) {
  ZEQString name = iName;
  for (const char* from : {" ", "-"}) {
    while (name.FindPosition(from, 0) != -1) {
      if (name.ReplaceSubString(from, "_") == 0) break;
    }
  }
  return name;
}

ZEQString ConnectedProviderName() {
  ZEQUnicodeString provider;
  ZEQLRXNavConnectionServices::GetConnectedProvider(provider);
  return provider.ConvertToChar();
}

// A plain type name (no modeler) must be a dictionary type, not a core type.
bool IsPlainDictionaryType(const ZEQString& iName) {
  if (ZEQImmServicesAccess::IsCoreType(iName) == S_OK) return false;
  ZEQIType_var type;
  return ZEQLRXNavMetadataServices::GetDctTypeFromType(iName, type) >= 0;
}

ZEQString ClassicCacheKey(const ZEQString* iNames, const ZEQString& iProvider) {
  return iNames[0] + iNames[1] + iNames[2] + "@" + iProvider;
}

ZEQString ClassicBaseName(const ZEQString* iNames) {
  if (iNames[1].IsEmpty()) return NormalizedName(iNames[2]);
  return iNames[0].IsEmpty() ? iNames[1] : iNames[0];
}

ZEQString ClassicCatalogKey(const ZEQString* iNames) {
  if (iNames[1].IsEmpty()) return NormalizedName(iNames[2]);
  ZEQString modelerKey = iNames[1] + "." + iNames[2];
  return iNames[0].IsEmpty() ? modelerKey : iNames[0] + "." + modelerKey;
}

HRESULT CheckClassic(const ZEQString* iNames, unsigned char& ioFlag, unsigned char iForQuery,
                     ZEQPLMTypeH* iTypeH, const ZEQString* iProviderName) {
  HRESULT hr = E_FAIL;
  unsigned char inherited = ioFlag;
  if (iTypeH) {
    hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(iTypeH, inherited, iForQuery,
                                                          iProviderName);
  }
  if (inherited && SUCCEEDED(hr)) {
    ioFlag = kTrue;
    return S_OK;
  }
  if (ZEQZorbelLevel::NewTyping() != 0) return hr;

  const ZEQString& custoName = iNames[0];
  const ZEQString& modelerName = iNames[1];
  const ZEQString& thirdName = iNames[2];
  if (thirdName.IsEmpty()) return E_INVALIDARG;
  if (modelerName.IsEmpty() && !IsPlainDictionaryType(thirdName)) return E_INVALIDARG;

  ZEQString cacheKey = ClassicCacheKey(iNames, ConnectedProviderName());
  int code = 0;
  if (LookupCode(cacheKey, code)) {
    ioFlag = FlagOfCode(code, iForQuery);
    ZEQLRXNavUtilitiesTrace::TrqTrace("Type found in cache");
    return S_OK;
  }

  ZEQString catalogName = ZEQString("PLMVisibility_") + ClassicBaseName(iNames);
  ZEQRscCatalog catalog;
  if (!LocateCatalog(catalog, catalogName, nullptr)) {
    if (custoName.IsEmpty()) {
      TraceNoCatalog();
      return E_NOTIMPL;
    }
    ZEQLRXNavUtilitiesTrace::TrqTrace("Custo type not found; get info from modeler type");
    const ZEQString modelerNames[3] = {ZEQString(), modelerName, thirdName};
    return ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(modelerNames, ioFlag, iForQuery, nullptr,
                                                           nullptr);
  }

  ZEQString value;
  if (ReadValue(catalog, ClassicCatalogKey(iNames), value)) {
    code = CodeOfValue(value);
    ioFlag = FlagOfCode(code, iForQuery);
    hr = S_OK;
  } else {
    code = 0;
    ioFlag = kFalse;
    hr = S_FALSE;
  }
  ZEQRscCatalog::UnloadRscCatalog(catalogName.ConvertToChar());
  StoreCode(cacheKey, code);
  return hr;
}

// --- Inherited check -------------------------------------------------------

// Read the first time a type without catalog is met, then kept.
struct InheritanceSettings {
  bool newTyping;
  bool inheritAlways;
};

const InheritanceSettings& GetInheritanceSettings() {
  static const InheritanceSettings settings = {ZEQZorbelLevel::NewTyping() != 0,
                                               ZEQGetEnv("V2_VISIBILITY_INHERITANCE") != nullptr};
  return settings;
}

bool InheritanceApplies(const ZEQIType_var& iType) {
  const InheritanceSettings& settings = GetInheritanceSettings();
  if (!settings.newTyping || settings.inheritAlways) return true;
  if (ZEQTykPLMNavCustoAccessPublicServices::IsACustoType(iType) != 1) return false;
  ZEQLRXNavUtilitiesTrace::TrqTrace(
      "V2 Modelar type specialization or top type found; takes value from parent type");
  return true;
}

bool IsTopType(const ZEQString& iName) {
  using namespace std::string_view_literals;
  return ZEQImmServicesAccess::IsCoreType(iName) == S_OK || iName.View() == "RelationType"sv ||
         iName.View() == "BusinessType"sv;
}

// The texts a level needs only while it runs, shared by every level and
// kept from check to check, so that a warm check converts names in storage
// that is already there and a deep walk holds no more per level than it must.
struct CheckTexts {
  ZEQString parentName;
  ZEQString provider;
  ZEQUnicodeString lateName16;
  ZEQUnicodeString provider16;
};

CheckTexts& SharedTexts() {
  static CheckTexts s_Texts;
  return s_Texts;
}

// One type on the walk up from the type first asked. The check of a type
// without catalog waits, in its level, for the answer of its parent's check
// in the next level.
struct WalkLevel {
  ZEQString typeName;  // seen by the later levels' look-ups of the names on the walk
  ZEQString cacheKey;  // stored once the parent answers
  ZEQIType_var type;   // the type, then the parent that replaces it
  std::optional<ZEQPLMTypeH> parentH;  // the handle the parent's check is given
  unsigned char flag = 0;
  bool storeFromParent = false;  // a type without catalog stores -1 once answered
};

// The levels of the walk under way, on the heap rather than on the stack, so
// that a parent chain of any depth is walked in a loop. Process-wide and
// reused, like the visibility cache itself: one thread uses the platform at
// a time. Whether a name is already on the walk is asked of the levels
// themselves while the walk is short, and of a hash table of their names once
// it is deeper, so that a long chain that loops back ends without searching
// the levels one by one.
class Walk {
 public:
  Walk() : _State(GetState()), _Base(_State.depth) {}
  ~Walk() {
    while (_State.depth > _Base) Pop();
    if (_Base == 0) Trim();
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  WalkLevel& Push() {
    if (_State.levels.size() <= _State.depth) _State.levels.emplace_back();
    return _State.levels[_State.depth++];
  }
  // Releases what the deepest level holds and gives up that level.
  void Pop() {
    WalkLevel& level = Top();
    level.parentH.reset();
    level.type = nullptr;
    --_State.depth;
  }
  WalkLevel& Top() { return _State.levels[_State.depth - 1]; }
  bool Empty() const { return _State.depth == _Base; }

  // Puts the deepest level's type name, which must stay unchanged while the
  // level lasts, on the walk.
  void Visit() {
    if (!_State.names.InUse() && _State.depth <= kLinearLevels) return;
    if (!_State.names.InUse()) {
      for (std::size_t level = 0; level + 1 < _State.depth; ++level) Index(level);
    }
    Index(_State.depth - 1);
  }
  bool Contains(const ZEQString& iName) const {
    if (_State.names.InUse())
      return _State.names.Contains(iName.View(), _State.levels, _State.depth);
    for (std::size_t level = 0; level < _State.depth; ++level) {
      if (_State.levels[level].typeName.View() == iName.View()) return true;
    }
    return false;
  }

 private:
  // Up to this depth a search of the levels costs less than hashing.
  static constexpr std::size_t kLinearLevels = 16;

  // The names of a deep walk: open addressing over the levels' positions,
  // with no allocation per name. An entry whose level has been left (or
  // reused by another name) no longer matches, so leaving a level needs no
  // erase, and a walk's end only starts a new generation of entries.
  class NameTable {
   public:
    bool InUse() const { return _Used > 0; }
    void Add(std::string_view iName, std::size_t iLevel) {
      if ((_Used + 1) * 2 > _Slots.size()) Grow();
      const std::size_t hash = Hash(iName);
      std::size_t at = hash & (_Slots.size() - 1);
      while (_Slots[at].generation == _Generation) at = (at + 1) & (_Slots.size() - 1);
      _Slots[at] = {hash, iLevel, _Generation};
      ++_Used;
    }
    bool Contains(std::string_view iName, const std::deque<WalkLevel>& iLevels,
                  std::size_t iDepth) const {
      if (_Slots.empty()) return false;
      const std::size_t hash = Hash(iName);
      for (std::size_t at = hash & (_Slots.size() - 1); _Slots[at].generation == _Generation;
           at = (at + 1) & (_Slots.size() - 1)) {
        const Slot& slot = _Slots[at];
        if (slot.hash == hash && slot.level < iDepth &&
            iLevels[slot.level].typeName.View() == iName) {
          return true;
        }
      }
      return false;
    }
    // Forgets every name; the storage of a very deep walk is given back.
    void Clear() {
      constexpr std::size_t kKeptSlots = 256;
      _Used = 0;
      if (_Slots.size() > kKeptSlots) {
        std::vector<Slot>().swap(_Slots);
        _Generation = 1;
        return;
      }
      if (++_Generation == 0) {  // after 2^32 walks: empty every slot once
        for (Slot& slot : _Slots) slot.generation = 0;
        _Generation = 1;
      }
    }

   private:
    struct Slot {
      std::size_t hash = 0;
      std::size_t level = 0;
      std::uint32_t generation = 0;  // the slot is free unless it is the table's
    };
    static std::size_t Hash(std::string_view iName) { return std::hash<std::string_view>()(iName); }
    void Grow() {
      std::vector<Slot> old;
      old.swap(_Slots);
      _Slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
      std::uint32_t generation = _Generation;
      _Used = 0;
      for (const Slot& slot : old) {
        if (slot.generation != generation) continue;
        std::size_t at = slot.hash & (_Slots.size() - 1);
        while (_Slots[at].generation == generation) at = (at + 1) & (_Slots.size() - 1);
        _Slots[at] = slot;
        ++_Used;
      }
    }

    std::vector<Slot> _Slots;  // a power of two long, at most half used
    std::size_t _Used = 0;
    std::uint32_t _Generation = 1;
  };

  void Index(std::size_t iLevel) {
    _State.names.Add(_State.levels[iLevel].typeName.View(), iLevel);
  }

  struct State {
    std::deque<WalkLevel> levels;  // a level keeps its place as deeper ones are added
    std::size_t depth = 0;
    NameTable names;  // past kLinearLevels: the levels' type names
  };
  static State& GetState() {
    static State s_State;
    return s_State;
  }
  // After a very deep walk only the storage of ordinary walks is kept.
  void Trim() {
    constexpr std::size_t kKeptLevels = 64;
    _State.names.Clear();
    if (_State.levels.size() <= kKeptLevels) return;
    // A new deque that takes over the kept levels' names: resizing would
    // keep the map of blocks, which grew with the walk.
    std::deque<WalkLevel> kept(kKeptLevels);
    for (std::size_t level = 0; level < kKeptLevels; ++level) {
      kept[level].typeName = std::move(_State.levels[level].typeName);
      kept[level].cacheKey = std::move(_State.levels[level].cacheKey);
    }
    kept.swap(_State.levels);
  }

  State& _State;
  std::size_t _Base;
};

// The cache key "<late name>@V2@<provider>", built in oKey; the late name is
// left in ioTexts.lateName16.
const ZEQString& InheritedCacheKey(const ZEQUnicodeString& iTypeName,
                                   const ZEQString* iProviderName, CheckTexts& ioTexts,
                                   ZEQString& oKey) {
  ZEQTykTypeProtectedServices::GenerateNameFromLateType(iTypeName, ioTexts.lateName16, 1);
  ioTexts.lateName16.ConvertToChar(oKey);
  oKey += "@V2@";
  if (iProviderName && !iProviderName->IsEmpty()) {
    oKey.Append(*iProviderName);
  } else {
    ioTexts.provider16 = ZEQUnicodeString();  // as a fresh string, should the call not write it
    ZEQLRXNavConnectionServices::GetConnectedProvider(ioTexts.provider16);
    ioTexts.provider16.ConvertToChar(ioTexts.provider);
    oKey.Append(ioTexts.provider);
  }
  return oKey;
}

// Ends a level that asked its parent: the parent's answer when its check did
// not fail, else E_NOTIMPL with the flag untouched.
HRESULT EndAskingParent(WalkLevel& ioLevel, bool iParentAsked, HRESULT iParentHr,
                        unsigned char iParentFlag) {
  HRESULT hr = E_NOTIMPL;
  if (iParentAsked && SUCCEEDED(iParentHr)) {
    ioLevel.flag = iParentFlag;
    hr = iParentHr;
  } else {
    TraceNoCatalog();
  }
  ioLevel.parentH.reset();
  if (ioLevel.storeFromParent) StoreCode(ioLevel.cacheKey, kCodeFromParent);
  return hr;
}

// Takes the parent of the level's type, which the parent then replaces.
// True when the parent's check is to run, on ioLevel.parentH; false, with
// oHr, when the level ends here (no parent, a top type, or a type already on
// the walk).
bool TakeParent(WalkLevel& ioLevel, Walk& ioWalk, HRESULT& oHr) {
  ZEQIType_var parent;
  if (ioLevel.type) ioLevel.type->GetParentType(parent);
  if (parent) {
    ZEQLRXNavUtilitiesTrace::TrqTrace("Custo type not found; get info from modeler type");
    ZEQString& parentName = SharedTexts().parentName;
    parent->GetTypeName().ConvertToChar(parentName);
    ioLevel.type = std::move(parent);
    if (!IsTopType(parentName) && !ioWalk.Contains(parentName)) {
      ioLevel.parentH.emplace(ioLevel.type.Get());
      return true;
    }
  }
  oHr = EndAskingParent(ioLevel, false, E_NOTIMPL, 0);
  return false;
}

// Runs the check of one level up to its parent's answer. True when the
// parent is to be asked; false, with oHr, when the level has its answer.
bool StartLevel(ZEQPLMTypeH* iTypeH, WalkLevel& ioLevel, Walk& ioWalk, unsigned char iForQuery,
                const ZEQString* iProviderName, HRESULT& oHr) {
  ioLevel.storeFromParent = false;
  if (!iTypeH || iTypeH->IsNull()) {
    oHr = E_FAIL;
    return false;
  }
  CheckTexts& texts = SharedTexts();
  ZEQIType* rawType = nullptr;
  iTypeH->GetIType(rawType);
  ioLevel.type.Attach(rawType);
  ZEQUnicodeString typeName16 = ioLevel.type ? ioLevel.type->GetTypeName() : ZEQUnicodeString();
  typeName16.ConvertToChar(ioLevel.typeName);
  const ZEQString& cacheKey = InheritedCacheKey(typeName16, iProviderName, texts, ioLevel.cacheKey);
  ioWalk.Visit();

  int code = 0;
  if (LookupCode(cacheKey, code)) {
    ioLevel.flag = FlagOfCode(code, iForQuery);
    if (code == kCodeFromParent) return TakeParent(ioLevel, ioWalk, oHr);
    ZEQLRXNavUtilitiesTrace::TrqTrace("Type found in cache");
    oHr = S_OK;
    return false;
  }

  const ZEQString lateName = texts.lateName16.ConvertToChar();
  ZEQString catalogName = ZEQString("PLMVisibility_") + lateName;
  ZEQRscCatalog catalog;
  if (!LocateCatalog(catalog, catalogName, iProviderName)) {
    if (!InheritanceApplies(ioLevel.type)) {
      TraceNoCatalog();
      StoreCode(cacheKey, 0);
      oHr = E_NOTIMPL;
      return false;
    }
    ioLevel.storeFromParent = true;
    return TakeParent(ioLevel, ioWalk, oHr);
  }

  oHr = S_FALSE;
  ZEQString value;
  code = 0;
  if (ReadValue(catalog, lateName, value)) {
    code = CodeOfValue(value);
    ioLevel.flag = FlagOfCode(code, iForQuery);
    oHr = S_OK;
  }
  ZEQRscCatalog::UnloadRscCatalog(catalogName.ConvertToChar());
  StoreCode(cacheKey, code);
  return false;
}

// Releases the type the deepest level holds, writes its exit trace and
// leaves the level; oFlag is its answer.
void EndLevel(Walk& ioWalk, HRESULT iHr, unsigned char& oFlag) {
  WalkLevel& level = ioWalk.Top();
  level.type = nullptr;
  oFlag = level.flag;
  TraceExit(kInheritedLabel, iHr, oFlag);
  ioWalk.Pop();
}

// The check of a type, then of each parent it asks, one level each, in a
// loop; then the levels end from the deepest up, each with its parent's
// answer, in the order a recursive walk would end them.
HRESULT CheckInherited(ZEQPLMTypeH* iTypeH, unsigned char& ioFlag, unsigned char iForQuery,
                       const ZEQString* iProviderName) {
  Walk walk;
  ZEQPLMTypeH* handle = iTypeH;
  unsigned char flag = ioFlag;
  HRESULT hr = E_FAIL;
  for (;;) {
    WalkLevel& level = walk.Push();
    level.flag = flag;
    if (!StartLevel(handle, level, walk, iForQuery, iProviderName, hr)) break;
    handle = &*level.parentH;
    flag = level.flag;
  }
  EndLevel(walk, hr, flag);
  while (!walk.Empty()) {
    hr = EndAskingParent(walk.Top(), true, hr, flag);
    EndLevel(walk, hr, flag);
  }
  ioFlag = flag;
  return hr;
}

}  // namespace

ZEQImmMetadataEnvServices& ZEQImmMetadataEnvServices::operator=(const ZEQImmMetadataEnvServices&) {
  return *this;
}

ZEQImmMetadataEnvServices& ZEQImmMetadataEnvServices::operator=(
    ZEQImmMetadataEnvServices&&) noexcept {
  return *this;
}

HRESULT ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(const ZEQString* const iTypeNames,
                                                        unsigned char& oIsQueriable,
                                                        unsigned char iForQuery,
                                                        ZEQPLMTypeH* iTypeH,
                                                        const ZEQString* iProviderName) {
  // A missing name array is treated as three empty names: refused below.
  const ZEQString noNames[3];
  const ZEQString* names = iTypeNames ? iTypeNames : noNames;
  if (ZEQLRXNavUtilitiesTrace::GetLRXNavTrace()) {
    ZEQString text = names[0] + ", " + names[1] + ", " + names[2] + ", " + FlagText(oIsQueriable);
    ZEQLRXNavUtilitiesTrace::TrqTraceINVal(kClassicLabel, text.ConvertToChar());
  }
  HRESULT hr = CheckClassic(names, oIsQueriable, iForQuery, iTypeH, iProviderName);
  TraceExit(kClassicLabel, hr, oIsQueriable);
  return hr;
}

HRESULT ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(ZEQPLMTypeH* iTypeH,
                                                         unsigned char& oIsQueriable,
                                                         unsigned char iForQuery,
                                                         const ZEQString* iProviderName) {
  return CheckInherited(iTypeH, oIsQueriable, iForQuery, iProviderName);
}

HRESULT ZEQImmMetadataEnvServices::IsCoreType(const ZEQString& iTypeName) {
  if (iTypeName.CastToCharPtr() == nullptr) return E_INVALIDARG;
  // Views made once, so that no comparison measures a literal again.
  static const std::string_view kCoreTypes[] = {
      ZEQPLMTypeId_PLMCoreReference,    ZEQPLMTypeId_PLMCoreInstance,
      ZEQPLMTypeId_PLMCoreRepReference, ZEQPLMTypeId_PLMCoreRepInstance,
      ZEQPLMTypeId_PLMConnection,       ZEQPLMTypeId_PLMPort};
  const std::string_view name = iTypeName.View();
  for (std::string_view coreType : kCoreTypes) {
    if (name == coreType) return S_OK;
  }
  return S_FALSE;
}

ZEQString ZEQImmMetadataEnvServices::_GetCoreType(ZEQPLMCoreType iCoreType) {
  switch (iCoreType) {
    case ZEQPLMCoreType_Reference:
      return ZEQPLMTypeId_PLMCoreReference;
    case ZEQPLMCoreType_Instance:
      return ZEQPLMTypeId_PLMCoreInstance;
    case ZEQPLMCoreType_RepReference:
      return ZEQPLMTypeId_PLMCoreRepReference;
    case ZEQPLMCoreType_RepInstance:
      return ZEQPLMTypeId_PLMCoreRepInstance;
    case ZEQPLMCoreType_Connection:
      return ZEQPLMTypeId_PLMConnection;
    case ZEQPLMCoreType_Port:
      return ZEQPLMTypeId_PLMPort;
  }
  return ZEQString();
}
