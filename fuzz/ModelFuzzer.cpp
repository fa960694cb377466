// Fuzz target of the model file loader: the input is the text of one model
// file, loaded with ZEQModelLoader::LoadText relative to a private directory.
// A model that loads is installed and asked about through the platform's
// services, using the names the model itself defines, so that odd but
// accepted models are exercised too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzScratchDirectory.h"
#include "ZEQGlobalFunctions.h"
#include "ZEQIAdpType.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQIType.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQLists.h"
#include "ZEQModelLoader.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeId.h"
#include "ZEQStandIn.h"
#include "ZEQUnicodeString.h"

namespace {

// Bounds the survey of large models: the loader is what is fuzzed.
constexpr std::size_t kMaxEntries = 8;

// Aborting is what makes a broken rule show as a crash of the run; a plain return value would go
// unnoticed.
[[noreturn]] void Violated(const char* iWhat) {
  std::fprintf(stderr, "model fuzz target: %s\n", iWhat);
  std::abort();
}

// These lists count from 1 and may hold null entries. Emptying the list afterwards keeps it from
// holding pointers whose references were just given back.
void ReleaseAll(ZEQListPtrZEQPLMType& ioTypes) {
  for (int i = 1; i <= ioTypes.Size(); ++i) {
    if (ioTypes[i]) ioTypes[i]->Release();
  }
  ioTypes.RemoveAll();
}

// Unlike the overload above, this one also owns the list object, which the callee allocated. Null
// is accepted because callers start from a null pointer that a call may leave as it was.
void ReleaseAll(ZEQListPtrZEQPLMAttribute* iAttributes) {
  if (iAttributes == nullptr) return;
  for (int i = 1; i <= iAttributes->Size(); ++i) {
    if ((*iAttributes)[i]) (*iAttributes)[i]->Release();
  }
  delete iAttributes;
}

// The answers are not compared with anything: the calls only have to survive. iType stays the
// caller's, while each object obtained from it here is released before returning.
void AskType(ZEQPLMType* iType, const ZEQModel& iModel) {
  ZEQPLMTypeId typeId;
  iType->GetTypeId(&typeId);
  ZEQPLMCoreType coreType = ZEQPLMCoreType_Port;
  iType->GetCoreType(&coreType);
  // 64 is also the mask a type of ZEQImmMetadataEnv has until another is set.
  for (short mask : {64, 2}) {
    ZEQListPtrZEQPLMAttribute* attributes = nullptr;
    iType->ListAttributes(mask, &attributes);
    ReleaseAll(attributes);
    // ReleaseAll has just deleted the list, so a stale pointer would be deleted a second time if
    // the next call did not set it.
    attributes = nullptr;
    ZEQLRXNavMetadataServices::ListAttributesForZorbel(iType, mask, &attributes);
    ReleaseAll(attributes);
  }
  iType->IsVisible(0);
  ZEQUnicodeString nls;
  ZEQLRXNavMetadataServices::GetNLSTypeName(iType, nls);
  std::size_t asked = 0;
  for (const ZEQModelType& type : iModel.types) {
    for (const ZEQModelAttribute& attribute : type.attributes) {
      // The break leaves only the inner loop, but the count runs on across types, so at most 8
      // names are asked in all. With three types of 5 attributes, the first asks 5, the second 3,
      // and the third stops at its first attribute.
      if (++asked > kMaxEntries) break;
      // The ids come from every type of the model, so iType is also asked about attributes that
      // belong to other types.
      ZEQLRXNavMetadataServices::GetNLSAttName(iType, attribute.id.c_str(), nls);
    }
  }
  ZEQListPtrZEQPLMType extensions;
  ZEQLRXNavMetadataServices::GetExtensions(iType, extensions);
  ReleaseAll(extensions);
  ZEQIType* dictType = nullptr;
  ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(iType, dictType);
  if (dictType) dictType->Release();
  ZEQIAdpType* adapter = nullptr;
  ZEQPLMType::GetAdpTypeFromPLMType(iType, adapter);
  if (adapter) {
    // Goes from the type to its adapter and back; the type that comes back has a reference of its
    // own, apart from the one held on iType.
    ZEQPLMType* back = nullptr;
    ZEQPLMType::GetPLMTypeFromAdpType(adapter, back);
    if (back) back->Release();
    adapter->Release();
  }
}

// Uses the pairs of every environment in the model, not just those of iEnvironment, so it is also
// asked for pairs it may not define. The bound counts pairs over all of them and ends the whole
// function.
void AskEnvironment(ZEQPLMEnvironment& iEnvironment, const ZEQModel& iModel) {
  ZEQListValZEQString modelers;
  iEnvironment.ListUsableModelers(modelers);
  std::size_t asked = 0;
  for (const ZEQModelEnvironment& env : iModel.environments) {
    for (const auto& [pair, ids] : env.usableTypes) {
      if (++asked > kMaxEntries) return;
      ZEQListPtrZEQPLMType types;
      iEnvironment.GetUsableTypes(pair.first.c_str(), pair.second.c_str(), types);
      for (int i = 1; i <= types.Size(); ++i) {
        ZEQListPtrZEQPLMType extensions;
        // For a null entry the list simply stays empty, and releasing it does nothing.
        if (types[i]) iEnvironment.GetUsableExtensions(types[i], extensions);
        ReleaseAll(extensions);
      }
      ReleaseAll(types);
    }
  }
}

void AskService(const ZEQModel& iModel) {
  ZEQIPLMCompMetaDataService* service = nullptr;
  ZEQPLMComponentServices::GetMetaDataService(service);
  if (service == nullptr) return;
  ZEQListValZEQString names;
  ZEQListValZEQUnicodeString nlsNames;
  service->ListEnvironments(names, nlsNames, ZEQPLMRepositoryName(nullptr));
  for (std::size_t i = 0; i < std::min(kMaxEntries, iModel.environments.size()); ++i) {
    const ZEQModelEnvironment& env = iModel.environments[i];
    ZEQPLMEnvironment* environment = nullptr;
    // A model environment without a provider is asked for with a null repository name rather than
    // an empty one.
    ZEQPLMRepositoryName repository(env.provider.empty() ? nullptr : env.provider.c_str());
    service->GetEnvironment(env.id.c_str(), environment, repository);
    if (environment) {
      AskEnvironment(*environment, iModel);
      environment->Release();
    }
  }
  ZEQListValZEQString modelers;
  ZEQListValZEQUnicodeString modelerNames;
  service->ListModelers(modelers, modelerNames, ZEQPLMRepositoryName(nullptr));
  for (std::size_t i = 0; i < std::min(kMaxEntries, iModel.types.size()); ++i) {
    const ZEQModelType& type = iModel.types[i];
    ZEQPLMType* found = nullptr;
    // Looks the type up by the three parts of its id as the model spells them, so unusual but
    // accepted strings reach the look-up too.
    service->GetPLMTypeFromId(
        ZEQPLMTypeId(type.core.c_str(), type.modeler.c_str(), type.custo.c_str()), found,
        ZEQPLMRepositoryName(nullptr), 1);
    if (found) {
      AskType(found, iModel);
      found->Release();
    }
  }
  service->Release();
}

// iModel only supplies names to ask about; the answers come from the installed copy, so the model
// must be installed before this runs.
void AskEverything(const ZEQModel& iModel) {
  ZEQUnicodeString provider;
  ZEQLRXNavConnectionServices::GetConnectedProvider(provider);
  for (std::size_t i = 0; i < std::min(kMaxEntries, iModel.providers.size()); ++i) {
    const std::string& name = iModel.providers[i].name;
    unsigned char connected = 0;
    ZEQLRXNavConnectionServices::IsConnected(name.c_str(), connected);
    ZEQString repository(name.c_str());
    ZEQListValZEQUnicodeString directories;
    ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(directories, &repository);
  }
  ZEQListValZEQUnicodeString directories;
  ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(directories, nullptr);
  AskService(iModel);

  for (std::size_t i = 0; i < std::min(kMaxEntries, iModel.modelers.size()); ++i) {
    ZEQListPtrZEQPLMType types;
    ZEQLRXNavMetadataServices::GetTypesFromModeler(iModel.modelers[i].id.c_str(), types, nullptr);
    // Only the first 8 types are questioned, yet ReleaseAll below still covers the whole list,
    // since each entry holds a reference.
    for (int k = 1; k <= types.Size() && k <= static_cast<int>(kMaxEntries); ++k) {
      if (types[k]) AskType(types[k], iModel);
    }
    ReleaseAll(types);
  }

  for (std::size_t i = 0; i < std::min(kMaxEntries, iModel.dictTypes.size()); ++i) {
    ZEQIType_var type;
    ZEQLRXNavMetadataServices::GetDctTypeFromType(iModel.dictTypes[i].name.c_str(), type);
    if (!type) continue;
    ZEQIType_var parent;
    type->GetParentType(parent);
    ZEQListValZEQIType_var related;
    type->ListRelatedTypes(related);
    // Both flag values are tried, with a fresh null pointer each time so that a result of the
    // first round cannot be released twice.
    for (unsigned char flag : {0, 1}) {
      ZEQPLMType* plmType = nullptr;
      ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(type, plmType, flag);
      if (plmType) plmType->Release();
    }
    ZEQListValZEQIType_var subTypes, secondary;
    ZEQLRXNavMetadataServices::ListCustoSubTypes(type, subTypes);
    ZEQLRXNavMetadataServices::ListSecondaryTypes(type, secondary, nullptr);
  }
  ZEQListValZEQUnicodeString packages;
  ZEQLRXNavMetadataServices::ListAllPackages(packages);
  ZEQListValZEQIType_var searchable;
  // Takes the packages listed just above, so the two calls must keep this order.
  ZEQLRXNavMetadataServices::ListAllSearchableTypes(packages, searchable);
  ZEQITypeDictionary_var dictionary = ZEQGlobalFunctions::GetTypeDictionary();
}

// Every load error names a real place of the text: a line that is there and
// a column of one of its bytes, or just after its last one.
void CheckPlace(const std::string& iText, const std::string& iError) {
  std::size_t line = 0, column = 0;
  // The prefix must match the file name given to LoadText below; a change to one without the other
  // makes every rejected input abort.
  if (std::sscanf(iError.c_str(), "fuzzed.json:%zu:%zu:", &line, &column) != 2) {
    Violated("a load error names no line and column");
  }
  std::size_t at = 0;
  // Skips line - 1 newlines to reach the start of the named line. A text ending in a newline has
  // one more, empty line after it, which is accepted with column 1.
  for (std::size_t i = 1; i < line; ++i) {
    at = iText.find('\n', at);
    if (at == std::string::npos) Violated("a load error names a line past the end");
    ++at;
  }
  // Without a further newline, find gives npos, the largest value, so min picks the end of the
  // text. For the text "ab" the line runs from 0 to 2, and columns 1 to 3 pass, 3 being just after
  // the last byte.
  std::size_t end = std::min(iText.find('\n', at), iText.size());
  if (column < 1 || column > end - at + 1) Violated("a load error names a column off its line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  // Built with an explicit size, so zero bytes inside the input are kept and an empty input gives
  // an empty text.
  std::string text(reinterpret_cast<const char*>(iData), iSize);
  ZEQModel model;
  std::string error;
  bool loaded =
      ZEQModelLoader::LoadText(text, FuzzScratchDirectory::Path(), "fuzzed.json", model, error);
  // A rejected input is a normal outcome, provided its error is a single, non-empty line with a
  // valid place. Nothing has been installed yet, so there is nothing to reset.
  if (!loaded) {
    if (error.empty()) Violated("a model that does not load gave no error");
    if (error.find('\n') != std::string::npos) Violated("a load error is not one line");
    CheckPlace(text, error);
    return 0;
  }
  // Install takes its model by move, while AskEverything still needs the names, hence the copy.
  ZEQModel copy = model;
  ZEQStandIn::Install(std::move(copy));
  AskEverything(model);
  // Inputs share one process, so the installed model must not carry over into the next one.
  ZEQStandIn::Reset();
  return 0;
}
