#include "ZEQBenchListing.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ZEQBenchSupport.h"
#include "ZEQBenchWorkload.h"
#include "ZEQGetEnv.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "ZEQRscCatalog.h"
#include "ZEQStandIn.h"
#include "ZEQTykTypeProtectedServices.h"
#include "nodes/ZEQImmTypeNode.h"
#include "services/ZEQImmServicesAccess.h"
#include "tree/ZEQImmAttributeNode.h"

namespace zeqbench {

namespace {

enum class Phase { Cold, Warm };

// A workload made ready for its benchmarks: installed in the stand-in, with
// what the baselines need. Only one is kept at a time, since the benchmarks
// of one workload run one after the other.
struct Prepared {
  Phase phase = Phase::Cold;
  Listing listing = Listing::Classic;
  int size = 0;
  Workload workload;
  bool warmed = false;
  long cacheBytes = 0;                 // heap the first listing left behind
  std::vector<std::string> coldPaths;  // catalog files a cold listing tries, in order
  bool coldPathsKnown = false;
};

std::unique_ptr<Prepared>& Current() {
  static std::unique_ptr<Prepared> s_Current;
  return s_Current;
}

// The deep chain in force, and its prefix (see DeepChain).
std::unique_ptr<Workload>& CurrentChain() {
  static std::unique_ptr<Workload> s_Chain;
  return s_Chain;
}

// The visibility cache keeps the entries of every workload run before,
// which no later one can hit: each has names of its own. Left in place, the
// 100,000 keys of the largest workload sat among the blocks it freed, the
// next workload's model and trees were made in the gaps between them, and
// the 1,000-type navigation after it cost half as much again per type as
// the same benchmark run alone, with the same instructions. The cache is
// emptied with the workload it served, its storage given back.
void EmptyVisibilityCache() {
  if (ZEQListValZEQString* keys = ZEQImmServicesAccess::TypeKey()) *keys = ZEQListValZEQString();
  if (ZEQRawCollint* codes = ZEQImmServicesAccess::TypeInfo()) *codes = ZEQRawCollint();
}

// One workload lives at a time, and each is made on a heap that the one
// before has left whole: the bench's copy of a 100,000-level chain, kept
// while the next workload was made and its snapshot freed around it, left
// the heap in pieces and tripled the cost per type of the 1,000-type
// navigation and listings measured after it.
void DropWorkloads() {
  Current().reset();
  CurrentChain().reset();
  ZEQStandIn::Install(ZEQModel{});
  EmptyVisibilityCache();
}

std::string Prefix(Phase iPhase, Listing iListing, int iSize) {
  return std::string(iPhase == Phase::Cold ? "C" : "W") +
         (iListing == Listing::Classic ? "c" : "d") + std::to_string(iSize);
}

Prepared& Prepare(Phase iPhase, Listing iListing, int iSize) {
  std::unique_ptr<Prepared>& current = Current();
  if (current && current->phase == iPhase && current->listing == iListing &&
      current->size == iSize) {
    return *current;
  }
  DropWorkloads();
  auto prepared = std::make_unique<Prepared>();
  prepared->phase = iPhase;
  prepared->listing = iListing;
  prepared->size = iSize;
  prepared->workload = MakeWorkload(iListing, iSize, Prefix(iPhase, iListing, iSize));
  ZEQStandIn::Install(prepared->workload.model);
  current = std::move(prepared);
  return *current;
}

double Seconds(std::chrono::steady_clock::duration iDuration) {
  return std::chrono::duration<double>(iDuration).count();
}

// Constructs the environment object, selects the workload's environment and
// lists its types, as a search screen does. The caller releases the object.
ZEQImmMetadataEnv* ListTypes(const Workload& iWorkload, int& oCount) {
  oCount = -1;
  auto* env = new (std::nothrow) ZEQImmMetadataEnv(ZEQString(kRootName));
  if (!env) return nullptr;
  ZEQRawCollint coreTypes(6);
  for (int core = 0; core < 6; ++core) coreTypes.Append(core);
  env->SetDefaultCoreTypesForCusto(&coreTypes);
  env->SetEnvironment(ZEQString(iWorkload.environment));
  oCount = env->GetTypesCount();
  return env;
}

// Runs iBody in a forked child and gives the seconds it measured, or -1.
double TimeInChild(const std::function<double()>& iBody) {
  std::string output;
  bool ok = RunInChild(
      [&](int iFd) {
        double seconds = iBody();
        return WriteAll(iFd, &seconds, sizeof(seconds)) ? 0 : 1;
      },
      output);
  double seconds = -1;
  if (!ok || output.size() != sizeof(seconds)) return -1;
  std::memcpy(&seconds, output.data(), sizeof(seconds));
  return seconds;
}

void MarkDone(benchmark::State& ioState, int iSize) {
  ioState.counters["types"] = iSize;
  ioState.counters["ok"] = 1;
}

// --- Cold listing ----------------------------------------------------------

// The catalog loads of one cold listing, read from the stand-in's journal in
// a child, as the paths that the platform opens.
bool CollectColdPaths(Prepared& ioPrepared) {
  std::string output;
  bool ok = RunInChild(
      [&](int iFd) {
        ZEQStandIn::SetJournal(true);
        int count = 0;
        ZEQImmMetadataEnv* env = ListTypes(ioPrepared.workload, count);
        if (env) env->Release();
        if (count != ioPrepared.size) return 1;
        constexpr std::string_view kLoad = "ZEQRscCatalog::LoadRscCatalog(";
        std::string paths;
        for (const std::string& entry : ZEQStandIn::Journal()) {
          if (entry.compare(0, kLoad.size(), kLoad) != 0) continue;
          std::string_view arguments(entry);
          arguments.remove_prefix(kLoad.size());
          arguments.remove_suffix(1);  // ")"
          std::size_t comma = arguments.find(", ");
          if (comma == std::string_view::npos) return 1;
          std::string_view name = arguments.substr(0, comma);
          std::string_view directory = arguments.substr(comma + 2);
          paths += directory == "null" ? DefaultCatalogDirectory() : std::string(directory);
          paths += "/";
          paths += name;
          paths += ".catalog\n";
        }
        return WriteAll(iFd, paths.data(), paths.size()) ? 0 : 1;
      },
      output);
  if (!ok) return false;
  std::string_view rest(output);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    ioPrepared.coldPaths.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  ioPrepared.coldPathsKnown = true;
  return true;
}

void ColdListing(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = Prepare(Phase::Cold, iListing, iSize);
  // The journaled listing that gives the baseline its paths runs first, so
  // that the listing and its baseline meet the same kernel caches: the first
  // lookup of each missing catalog path creates its negative directory
  // entry, a one-time cost that whichever of the two ran first would pay.
  if (!prepared.coldPathsKnown && !CollectColdPaths(prepared)) {
    ioState.SkipWithError("the journaled cold listing failed");
    return;
  }
  for (auto _ : ioState) {
    // The child starts from this process's cache, which never holds the
    // names of a cold workload.
    double seconds = TimeInChild([&] {
      int count = 0;
      auto start = std::chrono::steady_clock::now();
      ZEQImmMetadataEnv* env = ListTypes(prepared.workload, count);
      double elapsed = Seconds(std::chrono::steady_clock::now() - start);
      if (env) env->Release();
      return count == iSize ? elapsed : -1.0;
    });
    if (seconds < 0) {
      ioState.SkipWithError("the cold listing did not list every type");
      return;
    }
    ioState.SetIterationTime(seconds);
  }
  MarkDone(ioState, iSize);
}

// The file-system work a cold listing cannot avoid: the same catalog paths,
// an open each and a read where the file exists. Run in a child too, so that
// both pay the same for the pages the child copies.
void ColdBaseline(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = Prepare(Phase::Cold, iListing, iSize);
  if (!prepared.coldPathsKnown && !CollectColdPaths(prepared)) {
    ioState.SkipWithError("the journaled cold listing failed");
    return;
  }
  for (auto _ : ioState) {
    double seconds = TimeInChild([&] {
      char buffer[8192];
      long bytes = 0;
      auto start = std::chrono::steady_clock::now();
      for (const std::string& path : prepared.coldPaths) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (ssize_t count; (count = ::read(fd, buffer, sizeof(buffer))) > 0;) bytes += count;
        ::close(fd);
      }
      double elapsed = Seconds(std::chrono::steady_clock::now() - start);
      return bytes > 0 ? elapsed : -1.0;
    });
    if (seconds < 0) {
      ioState.SkipWithError("the baseline read no catalog");
      return;
    }
    ioState.SetIterationTime(seconds);
  }
  ioState.counters["paths"] = static_cast<double>(prepared.coldPaths.size());
  MarkDone(ioState, iSize);
}

// --- Warm listing ----------------------------------------------------------

// The first listing of a warm workload fills the cache; the heap it leaves
// behind once the tree is released is the cache's.
Prepared& PrepareWarm(Listing iListing, int iSize) {
  Prepared& prepared = Prepare(Phase::Warm, iListing, iSize);
  if (prepared.warmed) return prepared;
  HeapCounter::SetCounting(true);
  long before = HeapCounter::LiveBytes();
  int count = 0;
  ZEQImmMetadataEnv* env = ListTypes(prepared.workload, count);
  if (env) env->Release();
  prepared.cacheBytes = HeapCounter::LiveBytes() - before;
  HeapCounter::SetCounting(false);
  prepared.warmed = count == iSize;
  return prepared;
}

void WarmListing(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = PrepareWarm(iListing, iSize);
  if (!prepared.warmed) {
    ioState.SkipWithError("the first listing did not list every type");
    return;
  }
  for (auto _ : ioState) {
    int count = 0;
    ZEQImmMetadataEnv* env = ListTypes(prepared.workload, count);
    ioState.PauseTiming();
    if (env) env->Release();
    ioState.ResumeTiming();
    if (count != iSize) {
      ioState.SkipWithError("the warm listing did not list every type");
      return;
    }
  }
  MarkDone(ioState, iSize);
}

// The least a listing must do: one hash lookup of each type's cache key and
// one allocation of a type node's size for each.
void WarmBaseline(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = PrepareWarm(iListing, iSize);
  std::unordered_map<std::string, int> cache;
  std::vector<std::string> probes;
  cache.reserve(static_cast<std::size_t>(iSize));
  probes.reserve(static_cast<std::size_t>(iSize));
  for (const std::string& id : prepared.workload.typeIds) {
    std::string key = id + "@V2@" + kConnectedProvider;
    cache.emplace(key, 1);
    probes.push_back(std::move(key));
  }
  std::vector<void*> nodes(static_cast<std::size_t>(iSize), nullptr);
  for (auto _ : ioState) {
    int visible = 0;
    for (std::size_t i = 0; i < probes.size(); ++i) {
      auto found = cache.find(probes[i]);
      visible += found != cache.end() ? found->second : 0;
      nodes[i] = ::operator new(sizeof(ZEQImmTypeNode));
    }
    benchmark::DoNotOptimize(visible);
    benchmark::DoNotOptimize(nodes.data());
    ioState.PauseTiming();
    for (void*& node : nodes) ::operator delete(node);
    ioState.ResumeTiming();
  }
  MarkDone(ioState, iSize);
}

// The platform calls a warm classic listing makes, directly against the
// stand-in and in the same order: the environment and modeler look-ups, the
// usable types of each modeler and core type, and for each type its
// identifier and names, dictionary type and late name, connected provider,
// parent type and its names for a type that inherits; plus a hash lookup of
// each cache key and one node allocation. The least any listing over this
// platform can do.
class PlatformListing {
 public:
  // iCodes: the cache's code of each type of the workload, in its order.
  PlatformListing(const Workload& iWorkload, const std::vector<int>& iCodes)
      : _Workload(iWorkload) {
    for (std::size_t i = 0; i < iWorkload.typeIds.size() && i < iCodes.size(); ++i) {
      _Cache.emplace(iWorkload.typeIds[i] + "@V2@" + kConnectedProvider, iCodes[i]);
    }
    _Nodes.reserve(iWorkload.typeIds.size());
  }

  // One listing; the number of types shown, -1 on a failure.
  int List() {
    ZEQLRXNavMetadataServices::IsZorbelActivated();
    ZEQPLMEnvironment* environment = FindEnvironment();
    if (!environment) return -1;
    int shown = _Workload.listing == Listing::Dictionary ? ListDictionaryTypes()
                                                         : ListClassicTypes(*environment);
    environment->Release();
    return shown;
  }

  void FreeNodes() {
    for (void* node : _Nodes) ::operator delete(node);
    _Nodes.clear();
  }

 private:
  static constexpr const char* kCoreTypes[] = {
      "PLMCoreReference", "PLMCoreRepReference", "PLMCoreInstance", "PLMCoreRepInstance",
      "PLMPort",          "PLMConnection",       "BusinessType",    "RelationType"};
  static constexpr int kClassicCoreTypes = 6;  // the generic types are not listed by modeler

  // The modelers' usable types of each core type.
  int ListClassicTypes(const ZEQPLMEnvironment& iEnvironment) {
    ZEQListValZEQString modelers = Modelers(iEnvironment);
    int shown = 0;
    ZEQListPtrZEQPLMType types;
    for (const ZEQString& modeler : modelers) {
      for (int core = 0; core < kClassicCoreTypes; ++core) {
        iEnvironment.GetUsableTypes(modeler, ZEQString(kCoreTypes[core]), types);
        for (ZEQPLMType* type : types) shown += Check(type);
        for (ZEQPLMType* type : types) type->Release();
        types.RemoveAll();
      }
    }
    return shown;
  }

  // The searchable dictionary types that are sorts of a core type, the
  // preferred ones first, each once.
  int ListDictionaryTypes() {
    ZEQListValZEQIType_var all;
    ZEQLRXNavMetadataServices::ListAllSearchableTypes(ZEQListValZEQUnicodeString(), all);
    std::vector<ZEQIType_var> types = SortsOfCoreTypes(all);
    ZEQGetEnv("SEARCH_INSTANCE");
    if (!types.empty()) PreferredFirst(types);
    _Seen.clear();
    int shown = 0;
    for (const ZEQIType_var& dictType : types) {
      ZEQPLMType* type = nullptr;
      ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictType.Get(), type, 0);
      if (!type) continue;
      type->GetId(_Id);
      if (_Seen.insert(std::string(_Id.View())).second) shown += Check(type);
      type->Release();
    }
    return shown;
  }

  // Asked from the last type to the first, as the listing asks.
  static std::vector<ZEQIType_var> SortsOfCoreTypes(const ZEQListValZEQIType_var& iTypes) {
    std::vector<bool> kept(static_cast<std::size_t>(iTypes.Size()) + 1, false);
    for (int position = iTypes.Size(); position >= 1; --position) {
      for (const char* core : kCoreTypes) {
        unsigned char isSortOf = 0;
        ZEQTykTypeProtectedServices::IsaSortOf(iTypes[position], ZEQString(core), isSortOf);
        if (isSortOf) {
          kept[static_cast<std::size_t>(position)] = true;
          break;
        }
      }
    }
    std::vector<ZEQIType_var> sorts;
    for (int position = 1; position <= iTypes.Size(); ++position) {
      if (kept[static_cast<std::size_t>(position)]) sorts.push_back(iTypes[position]);
    }
    return sorts;
  }

  // The numbered names of the first PreferredTypes catalog found; from the
  // last to the first, the first type of each name moves to the front.
  static void PreferredFirst(std::vector<ZEQIType_var>& ioTypes) {
    ZEQListValZEQUnicodeString directories;
    ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(directories, nullptr);
    std::vector<std::string> preferred;
    ZEQRscCatalog catalog;
    for (const ZEQUnicodeString& directory : directories) {
      if (catalog.LoadRscCatalog("PreferredTypes", directory.ConvertToChar().ConvertToChar()) <=
          0) {
        ZEQRscCatalog::UnloadRscCatalog("PreferredTypes");
        continue;
      }
      for (int key = 1;; ++key) {
        ZEQString value;
        int found = ZEQRscCatalog::BuildResource("PreferredTypes", std::to_string(key).c_str(),
                                                 value, nullptr, 0, "");
        if (found > 0 && !value.IsEmpty()) preferred.emplace_back(value.View());
        if (found != 1) break;
      }
      break;
    }
    if (preferred.empty()) return;
    // The first type of each preferred name, found in one pass.
    std::vector<int> firstOfName(preferred.size(), -1);
    ZEQString name;
    for (std::size_t position = 0; position < ioTypes.size(); ++position) {
      if (ioTypes[position]) {
        ioTypes[position]->GetTypeName().ConvertToChar(name);
      } else {
        name.Assign({});
      }
      for (std::size_t slot = 0; slot < preferred.size(); ++slot) {
        if (firstOfName[slot] < 0 && preferred[slot] == name.View()) {
          firstOfName[slot] = static_cast<int>(position);
        }
      }
    }
    // The moves, last name first, played on the few positions they concern.
    std::vector<int> front;
    for (std::size_t slot = preferred.size(); slot-- > 0;) {
      const int position = firstOfName[slot];
      if (position < 0) continue;
      auto inFront = std::find(front.begin(), front.end(), position);
      if (inFront != front.end()) front.erase(inFront);
      front.insert(front.begin(), position);
    }
    std::vector<ZEQIType_var> ordered;
    ordered.reserve(ioTypes.size());
    std::vector<bool> moved(ioTypes.size(), false);
    for (int position : front) {
      ordered.push_back(std::move(ioTypes[static_cast<std::size_t>(position)]));
      moved[static_cast<std::size_t>(position)] = true;
    }
    for (std::size_t position = 0; position < ioTypes.size(); ++position) {
      if (!moved[position]) ordered.push_back(std::move(ioTypes[position]));
    }
    ioTypes = std::move(ordered);
  }

  ZEQPLMEnvironment* FindEnvironment() {
    ZEQIPLMCompMetaDataService* service = nullptr;
    ZEQPLMComponentServices::GetMetaDataService(service);
    if (!service) return nullptr;
    ZEQUnicodeString provider;
    ZEQLRXNavConnectionServices::GetConnectedProvider(provider);
    ZEQString providerText = provider.ConvertToChar();
    ZEQListValZEQString names;
    ZEQListValZEQUnicodeString nlsNames;
    service->ListEnvironments(names, nlsNames, ZEQPLMRepositoryName(providerText.CastToCharPtr()));
    service->Release();
    service = nullptr;
    ZEQPLMComponentServices::GetMetaDataService(service);
    if (!service) return nullptr;
    ZEQPLMEnvironment* environment = nullptr;
    service->FindEnvironment(ZEQString(_Workload.environment), environment,
                             ZEQPLMRepositoryName(nullptr));
    service->Release();
    if (environment) environment->GetId(_Id);
    return environment;
  }

  // The usable modelers, last first, that the platform lists.
  ZEQListValZEQString Modelers(const ZEQPLMEnvironment& iEnvironment) {
    ZEQIPLMCompMetaDataService* service = nullptr;
    ZEQPLMComponentServices::GetMetaDataService(service);
    ZEQListValZEQString all;
    ZEQListValZEQUnicodeString nlsNames;
    if (service) service->ListModelers(all, nlsNames, ZEQPLMRepositoryName(nullptr));
    if (service) service->Release();
    ZEQListValZEQString usable;
    iEnvironment.ListUsableModelers(usable);
    ZEQListValZEQString modelers;
    for (int position = usable.Size(); position >= 1; --position) {
      if (all.Locate(usable[position], 1) > 0) modelers.Append(usable[position]);
    }
    return modelers;
  }

  // One type's check, up to its parent for a type that inherits, and its node.
  int Check(ZEQPLMType* iType) {
    iType->GetTypeId(&_TypeId);
    _TypeId.GetNames(_Names[0], _Names[1], _Names[2]);
    ZEQPLMTypeH handle(iType);
    ZEQIType* raw = nullptr;
    handle.GetIType(raw);
    ZEQIType_var dictType;
    dictType.Attach(raw);
    int code = LookUp(dictType);
    // Up through the -1 entries; each level's objects are held until the
    // type's answer is known, as a walk that waits for its parents holds them.
    _Held.push_back(std::move(dictType));
    while (code == -1) {
      ZEQIType_var parent;
      _Held.back()->GetParentType(parent);
      if (!parent) break;
      parent->GetTypeName().ConvertToChar(_ParentName);
      ZEQPLMTypeH parentHandle(parent.Get());
      ZEQIType* rawParent = nullptr;
      parentHandle.GetIType(rawParent);
      ZEQIType_var parentType;
      parentType.Attach(rawParent);
      _Held.push_back(std::move(parent));
      code = LookUp(parentType);
      _Held.push_back(std::move(parentType));
    }
    _Held.clear();
    iType->GetId(_Id);
    _Nodes.push_back(::operator new(sizeof(ZEQImmTypeNode)));
    return code > 0 ? 1 : 0;
  }

  // One level of the inherited check: the late name, the provider, the key.
  int LookUp(const ZEQIType_var& iType) {
    ZEQUnicodeString name = iType->GetTypeName();
    ZEQTykTypeProtectedServices::GenerateNameFromLateType(name, _Late, 1);
    ZEQLRXNavConnectionServices::GetConnectedProvider(_Provider);
    _Late.ConvertToChar(_Key);
    _Provider.ConvertToChar(_Provider8);
    _Key += "@V2@";
    _Key.Append(_Provider8);
    auto found = _Cache.find(_Key.View());
    return found != _Cache.end() ? found->second : 0;
  }

  const Workload& _Workload;
  // Looked up by the key's view, with no copy of it.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view iKey) const {
      return std::hash<std::string_view>()(iKey);
    }
  };
  std::unordered_map<std::string, int, KeyHash, std::equal_to<>> _Cache;
  std::vector<void*> _Nodes;
  std::vector<ZEQIType_var> _Held;
  std::unordered_set<std::string> _Seen;
  ZEQPLMTypeId _TypeId;
  ZEQString _Names[3], _ParentName, _Provider8, _Key, _Id;
  ZEQUnicodeString _Late, _Provider;
};

// True when the baseline makes the very calls of the library's warm listing,
// in the same order (read from the stand-in's journal).
bool SameCallsAsListing(const Workload& iWorkload, PlatformListing& ioListing) {
  ZEQStandIn::ClearJournal();
  ZEQStandIn::SetJournal(true);
  int count = 0;
  ZEQImmMetadataEnv* env = ListTypes(iWorkload, count);
  std::vector<std::string> library = ZEQStandIn::Journal();
  ZEQStandIn::ClearJournal();
  ioListing.List();
  std::vector<std::string> platform = ZEQStandIn::Journal();
  ZEQStandIn::SetJournal(false);
  ZEQStandIn::ClearJournal();
  ioListing.FreeNodes();
  if (env) env->Release();
  return library == platform;
}

// Times ioListing, once it has been checked to make the calls of the
// library's listing of iListed (up to the sizes whose journals stay small);
// false after a skip.
bool TimePlatformListing(benchmark::State& ioState, const Workload& iListed,
                         PlatformListing& ioListing, int iShown) {
  constexpr std::size_t kLargestCompared = 10000;
  if (std::max(iListed.typeIds.size(), iListed.chainIds.size()) <= kLargestCompared &&
      !SameCallsAsListing(iListed, ioListing)) {
    ioState.SkipWithError("the platform baseline does not make the listing's calls");
    return false;
  }
  for (auto _ : ioState) {
    int shown = ioListing.List();
    ioState.PauseTiming();
    ioListing.FreeNodes();
    ioState.ResumeTiming();
    if (shown != iShown) {
      ioState.SkipWithError("the platform listing did not show every type");
      return false;
    }
  }
  return true;
}

void WarmPlatformBaseline(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = PrepareWarm(iListing, iSize);
  std::vector<int> codes(static_cast<std::size_t>(iSize));
  // A group's head has its catalog; the others inherit from it.
  for (int i = 0; i < iSize; ++i) codes[static_cast<std::size_t>(i)] = i % kGroupSize == 0 ? 1 : -1;
  PlatformListing listing(prepared.workload, codes);
  if (TimePlatformListing(ioState, prepared.workload, listing, iSize)) MarkDone(ioState, iSize);
}

// --- Navigation ------------------------------------------------------------

// Selects every type by name, counts its attributes and reads their display
// names; gives the number of attributes read, -1 on a failure.
long Navigate(ZEQImmMetadataEnv& ioEnv, const std::vector<ZEQString>& iNames) {
  long attributes = 0;
  for (const ZEQString& name : iNames) {
    if (FAILED(ioEnv.SetType(name))) return -1;
    int count = ioEnv.GetAttributesCount();
    ZEQListValZEQUnicodeString* nlsNames = nullptr;
    if (ioEnv.GetAttributes(nlsNames) != count || !nlsNames) return -1;
    for (const ZEQUnicodeString& nlsName : *nlsNames) {
      if (nlsName.IsEmpty()) return -1;
    }
    attributes += count;
  }
  return attributes;
}

std::vector<ZEQString> TypeNames(const Workload& iWorkload) {
  std::vector<ZEQString> names;
  names.reserve(iWorkload.typeIds.size());
  for (const std::string& id : iWorkload.typeIds) names.emplace_back(id);
  return names;
}

void Navigation(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = PrepareWarm(iListing, iSize);
  std::vector<ZEQString> names = TypeNames(prepared.workload);
  const long expected = static_cast<long>(iSize) * kAttributesPerType;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    int count = 0;
    ZEQImmMetadataEnv* env = ListTypes(prepared.workload, count);
    ioState.ResumeTiming();
    long attributes = env ? Navigate(*env, names) : -1;
    ioState.PauseTiming();
    if (env) env->Release();
    ioState.ResumeTiming();
    if (count != iSize || attributes != expected) {
      ioState.SkipWithError("the navigation did not read every attribute");
      return;
    }
  }
  MarkDone(ioState, iSize);
}

// The least a navigation must do: one hash lookup of each type's name, and
// for each attribute a node-sized allocation and a copy of its display name.
void NavigationBaseline(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = PrepareWarm(iListing, iSize);
  std::unordered_map<std::string, int> index;
  std::vector<std::string> probes;
  index.reserve(static_cast<std::size_t>(iSize));
  for (const std::string& id : prepared.workload.typeIds) {
    index.emplace(id, static_cast<int>(index.size()) + 1);
    probes.push_back(id);
  }
  const auto& attributes = prepared.workload.model.types.front().attributes;
  std::vector<std::u16string> displayNames;
  for (const ZEQModelAttribute& attribute : attributes) {
    displayNames.push_back(ZEQUnicodeString(ZEQString(attribute.nls)).Std());
  }
  const std::size_t total = probes.size() * displayNames.size();
  std::vector<void*> nodes(total, nullptr);
  std::vector<std::u16string> read(total);
  for (auto _ : ioState) {
    std::size_t slot = 0;
    int found = 0;
    for (const std::string& probe : probes) {
      found += index.find(probe) != index.end() ? 1 : 0;
      for (const std::u16string& displayName : displayNames) {
        nodes[slot] = ::operator new(sizeof(ZEQImmAttributeNode));
        read[slot] = displayName;
        ++slot;
      }
    }
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(nodes.data());
    benchmark::DoNotOptimize(read.data());
    ioState.PauseTiming();
    for (void*& node : nodes) ::operator delete(node);
    ioState.ResumeTiming();
  }
  MarkDone(ioState, iSize);
}

// --- Memory ----------------------------------------------------------------

// Heap per platform type object and per platform attribute object, as the
// nodes hold them: made the way the listings get them, and kept.
void MeasurePlatformObjects(const Workload& iWorkload, double& oPerType, double& oPerAttribute) {
  std::vector<ZEQPLMType*> types(iWorkload.typeIds.size(), nullptr);
  std::vector<ZEQPLMAttribute*> attributes;
  attributes.reserve(types.size() * kAttributesPerType);
  long start = HeapCounter::LiveBytes();
  for (std::size_t i = 0; i < types.size(); ++i) {
    ZEQIType_var dictType;
    ZEQLRXNavMetadataServices::GetDctTypeFromType(ZEQString(iWorkload.typeIds[i]), dictType);
    if (dictType) ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictType.Get(), types[i], 0);
  }
  long afterTypes = HeapCounter::LiveBytes();
  for (ZEQPLMType* type : types) {
    ZEQListPtrZEQPLMAttribute* list = nullptr;
    if (type && SUCCEEDED(type->ListAttributes(64, &list)) && list) {
      for (ZEQPLMAttribute* attribute : *list) attributes.push_back(attribute);
    }
    delete list;
  }
  long afterAttributes = HeapCounter::LiveBytes();
  oPerType = static_cast<double>(afterTypes - start) / static_cast<double>(types.size());
  oPerAttribute = attributes.empty() ? 0
                                     : static_cast<double>(afterAttributes - afterTypes) /
                                           static_cast<double>(attributes.size());
  for (ZEQPLMAttribute* attribute : attributes) {
    if (attribute) attribute->Release();
  }
  for (ZEQPLMType* type : types) {
    if (type) type->Release();
  }
}

// The least a tree could hold: a type's name and one slot for it; an
// attribute's name, its display name and one slot for it.
void MeasureMinimum(const Workload& iWorkload, double& oPerType, double& oPerAttribute) {
  const auto& modelAttributes = iWorkload.model.types.front().attributes;
  std::vector<std::string*> typeNames;
  std::vector<std::string*> names;
  std::vector<std::u16string*> displayNames;
  long start = HeapCounter::LiveBytes();
  typeNames.reserve(iWorkload.typeIds.size());
  for (const std::string& id : iWorkload.typeIds) typeNames.push_back(new std::string(id));
  long afterTypes = HeapCounter::LiveBytes();
  const std::size_t count = iWorkload.typeIds.size() * modelAttributes.size();
  names.reserve(count);
  displayNames.reserve(count);
  for (std::size_t i = 0; i < iWorkload.typeIds.size(); ++i) {
    for (const ZEQModelAttribute& attribute : modelAttributes) {
      names.push_back(new std::string(attribute.id));
      displayNames.push_back(new std::u16string(ZEQUnicodeString(ZEQString(attribute.nls)).Std()));
    }
  }
  long afterAttributes = HeapCounter::LiveBytes();
  oPerType = static_cast<double>(afterTypes - start) / static_cast<double>(typeNames.size());
  // The two name pointer lists stand for the one slot list of a real tree.
  oPerAttribute =
      (static_cast<double>(afterAttributes - afterTypes) - static_cast<double>(count * 8)) /
      static_cast<double>(count);
  for (std::string* name : typeNames) delete name;
  for (std::string* name : names) delete name;
  for (std::u16string* name : displayNames) delete name;
}

void Memory(benchmark::State& ioState, Listing iListing, int iSize) {
  Prepared& prepared = PrepareWarm(iListing, iSize);
  std::vector<ZEQString> names = TypeNames(prepared.workload);
  const double types = iSize;
  const double attributes = types * kAttributesPerType;
  for (auto _ : ioState) {
    HeapCounter::SetCounting(true);
    long start = HeapCounter::LiveBytes();
    int count = 0;
    ZEQImmMetadataEnv* env = ListTypes(prepared.workload, count);
    long listed = HeapCounter::LiveBytes();
    ZEQListValZEQString* typeNames = nullptr;
    if (env) env->GetTypes(typeNames);
    if (env) env->SetType(names.front());
    long named = HeapCounter::LiveBytes();
    long read = env ? Navigate(*env, names) : -1;
    long navigated = HeapCounter::LiveBytes();
    if (env) env->Release();
    long released = HeapCounter::LiveBytes();

    double platformType = 0, platformAttribute = 0, minimumType = 0, minimumAttribute = 0;
    MeasurePlatformObjects(prepared.workload, platformType, platformAttribute);
    MeasureMinimum(prepared.workload, minimumType, minimumAttribute);
    HeapCounter::SetCounting(false);
    if (count != iSize || read != static_cast<long>(attributes)) {
      ioState.SkipWithError("the memory run did not read every attribute");
      return;
    }
    const double perType = static_cast<double>(listed - start) / types;
    const double perAttribute = static_cast<double>(navigated - named) / attributes;
    ioState.counters["type_total"] = perType;
    ioState.counters["type_platform"] = platformType;
    ioState.counters["type_node"] = perType - platformType;
    ioState.counters["type_minimum"] = minimumType;
    ioState.counters["type_names"] = static_cast<double>(named - listed) / types;
    ioState.counters["attr_total"] = perAttribute;
    ioState.counters["attr_platform"] = platformAttribute;
    ioState.counters["attr_node"] = perAttribute - platformAttribute;
    ioState.counters["attr_minimum"] = minimumAttribute;
    ioState.counters["cache"] = static_cast<double>(prepared.cacheBytes) / types;
    ioState.counters["left"] = static_cast<double>(released - start);
  }
  MarkDone(ioState, iSize);
}

// --- Deep parent chain -----------------------------------------------------

// One chain per depth and phase, installed while its benchmarks run.
Workload& DeepChain(Phase iPhase, int iDepth) {
  static std::string s_Prefix;
  std::string prefix = std::string(iPhase == Phase::Cold ? "DC" : "DW") + std::to_string(iDepth);
  std::unique_ptr<Workload>& chain = CurrentChain();
  if (!chain || s_Prefix != prefix) {
    DropWorkloads();
    chain = std::make_unique<Workload>(MakeDeepChain(iDepth, prefix));
    s_Prefix = prefix;
    ZEQStandIn::Install(chain->model);
  }
  return *chain;
}

// The first listing of the deepest type, in a fresh child: a catalog search
// at every level of the chain, then a -1 entry stored for each.
void DeepChainCold(benchmark::State& ioState, Listing, int iDepth) {
  Workload& chain = DeepChain(Phase::Cold, iDepth);
  for (auto _ : ioState) {
    double seconds = TimeInChild([&] {
      int count = 0;
      auto start = std::chrono::steady_clock::now();
      ZEQImmMetadataEnv* env = ListTypes(chain, count);
      double elapsed = Seconds(std::chrono::steady_clock::now() - start);
      if (env) env->Release();
      return count == 1 ? elapsed : -1.0;
    });
    if (seconds < 0) {
      ioState.SkipWithError("the deepest type was not listed");
      return;
    }
    ioState.SetIterationTime(seconds);
  }
  MarkDone(ioState, iDepth);
}

// The warm chain of iDepth, its cache entries stored by a first listing.
Workload& WarmChain(int iDepth) {
  Workload& chain = DeepChain(Phase::Warm, iDepth);
  int count = 0;
  ZEQImmMetadataEnv* first = ListTypes(chain, count);
  if (first) first->Release();
  return chain;
}

// Listings once the cache is full: the walk goes up through the -1 entries.
void DeepChainWarm(benchmark::State& ioState, Listing, int iDepth) {
  Workload& chain = WarmChain(iDepth);
  int count = 0;
  for (auto _ : ioState) {
    ZEQImmMetadataEnv* env = ListTypes(chain, count);
    ioState.PauseTiming();
    if (env) env->Release();
    ioState.ResumeTiming();
    if (count != 1) {
      ioState.SkipWithError("the deepest type was not listed");
      return;
    }
  }
  MarkDone(ioState, iDepth);
}

// The platform calls of the warm walk, made directly (the second baseline's
// listing, up through every -1 entry of the chain).
void DeepChainWarmPlatform(benchmark::State& ioState, Listing, int iDepth) {
  Workload& chain = WarmChain(iDepth);
  // Only the top type has a catalog; the listing's one type is the deepest.
  std::vector<int> codes(chain.chainIds.size(), -1);
  if (!codes.empty()) codes.front() = 1;
  Workload everyType;
  everyType.environment = chain.environment;
  everyType.typeIds = chain.chainIds;
  PlatformListing listing(everyType, codes);
  if (TimePlatformListing(ioState, chain, listing, 1)) MarkDone(ioState, iDepth);
}

using BenchFunction = void (*)(benchmark::State&, Listing, int);

benchmark::internal::Benchmark* Register(const char* iName, BenchFunction iFunction,
                                         Listing iListing, int iSize) {
  std::string name = std::string(iName) + "/" + ListingName(iListing) + "/" + std::to_string(iSize);
  return benchmark::RegisterBenchmark(name.c_str(), iFunction, iListing, iSize)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

// Every cold listing runs before the first warm one, so that each cold child
// forks from a process whose visibility cache is still empty, as a new
// process's is: a child that inherits a full cache pays for copying the pages
// it grows, which no real cold start does.
void RegisterBenchmarks(const std::vector<int>& iSizes) {
  constexpr Listing kListings[] = {Listing::Classic, Listing::Dictionary};
  for (Listing listing : kListings) {
    for (int size : iSizes) {
      Register("ColdListing", ColdListing, listing, size)->UseManualTime();
      Register("ColdListingBaseline", ColdBaseline, listing, size)->UseManualTime();
    }
  }
  for (int depth : iSizes) {
    Register("DeepChainCold", DeepChainCold, Listing::Classic, depth)->UseManualTime();
  }
  for (Listing listing : kListings) {
    for (int size : iSizes) {
      Register("WarmListing", WarmListing, listing, size);
      Register("WarmListingBaseline", WarmBaseline, listing, size);
      Register("WarmListingPlatform", WarmPlatformBaseline, listing, size);
      Register("Navigation", Navigation, listing, size);
      Register("NavigationBaseline", NavigationBaseline, listing, size);
      Register("Memory", Memory, listing, size)->Iterations(1);
    }
  }
  // Last, so that the heap a 100,000-deep walk leaves behind (a hundred
  // thousand levels and platform objects freed at once) does not slow the
  // listings measured after it.
  for (int depth : iSizes) {
    Register("DeepChainWarm", DeepChainWarm, Listing::Classic, depth);
    Register("DeepChainWarmPlatform", DeepChainWarmPlatform, Listing::Classic, depth);
  }
}

}  // namespace zeqbench
