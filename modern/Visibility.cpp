/*
 * Forwards each function to a static method of the environment services, converting strings and
 * flags to platform types on the way in, and codes, flags and lists to plain values on the way
 * out. A Tree passed in lends its raw object for the call and keeps it; BuildFromAdpType is the
 * one function that produces a new Tree. Failures become Errors at level Services, except that the
 * visibility checks accept E_NOTIMPL as an answer and ObjectIds reports none.
 */
#include "modern/Visibility.h"

#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLists.h"

namespace zeqimm {
namespace {

Error ServiceError(HRESULT iHr, const char* iCall) { return {iHr, Level::Services, iCall, false}; }

// E_NOTIMPL is itself a failure code, so it must be tested before FAILED. With a flag of 1 it
// gives queriable true and decided false.
Result<Queriability> Answer(HRESULT iHr, unsigned char iFlag, const char* iCall) {
  if (iHr == E_NOTIMPL) return Queriability{iFlag != 0, false, iHr};
  if (FAILED(iHr)) return ServiceError(iHr, iCall);
  return Queriability{iFlag != 0, true, iHr};
}

// The copies let the result outlive the platform list, which is a local of the caller.
std::vector<std::string> Copied(const ZEQListValZEQString& iList) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(iList.Size()));
  for (const ZEQString& name : iList) names.push_back(name.Std());
  return names;
}

}  // namespace

Result<Queriability> IsTypeQueriable(const TypeNames& iNames, Use iUse, bool iPreset,
                                     ZEQPLMTypeH* iTypeH, std::string_view iProvider) noexcept {
  // The service receives a plain array, so the order custo, modeler, type carries the meaning.
  const ZEQString names[3] = {ZEQString(iNames.custo), ZEQString(iNames.modeler),
                              ZEQString(iNames.type)};
  const ZEQString provider(iProvider);
  // Carries the preset in and the answer out through the same variable.
  unsigned char flag = iPreset ? 1 : 0;
  HRESULT hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(
      names, flag, iUse == Use::Query ? 1 : 0, iTypeH, iProvider.empty() ? nullptr : &provider);
  return Answer(hr, flag, "IsTypeQueriableInRsc");
}

Result<Queriability> IsTypeQueriableInherited(ZEQPLMTypeH* iTypeH, Use iUse, bool iPreset,
                                              std::string_view iProvider) noexcept {
  const ZEQString provider(iProvider);
  unsigned char flag = iPreset ? 1 : 0;
  HRESULT hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(
      iTypeH, flag, iUse == Use::Query ? 1 : 0, iProvider.empty() ? nullptr : &provider);
  return Answer(hr, flag, "IsTypeQueriableInRsc2");
}

Result<std::vector<std::string>> PreferenceTypes(std::string_view iCatalog) noexcept {
  ZEQListValZEQString types;
  ZEQString catalog(iCatalog);
  HRESULT hr = ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(types, catalog);
  if (FAILED(hr)) return ServiceError(hr, "GetPreferenceTypesFromRsc");
  return Copied(types);
}

Result<Tree> BuildFromAdpType(ZEQIAdpType* iAdpType, bool iEmptyDefaultCoreTypes,
                              bool iSelectType) noexcept {
  ZEQImmMetadataEnv* env = nullptr;
  HRESULT hr = ZEQImmMetadataEnvServices::BuildFromAdpType(
      iAdpType, env, iEmptyDefaultCoreTypes ? 1 : 0, iSelectType ? 1 : 0);
  // Ownership is taken before the test, so an environment returned along with a failure is
  // released.
  Owned<ZEQImmMetadataEnv> owned = Owned<ZEQImmMetadataEnv>::Adopt(env);
  if (FAILED(hr) || !owned) return ServiceError(FAILED(hr) ? hr : E_FAIL, "BuildFromAdpType");
  return Tree::Adopt(std::move(owned));
}

Result<Selection> Synchronize(Tree& ioTree, ZEQPLMType* iType, ZEQPLMType* iExtension) noexcept {
  HRESULT hr =
      ZEQImmMetadataEnvServices::SynchronizeFromPLMTypes(ioTree.Raw().Get(), iType, iExtension);
  if (FAILED(hr)) return ServiceError(hr, "SynchronizeFromPLMTypes");
  return hr == S_FALSE ? Selection::Unchanged : Selection::Changed;
}

Result<ZEQPLMTypeId> PlmTypeId(Tree& ioTree, const TypeNames& iNames) noexcept {
  ZEQPLMTypeId id;
  HRESULT hr = ZEQImmMetadataEnvServices::GetPLMType(
      ioTree.Raw().Get(), ZEQString(iNames.custo), ZEQString(iNames.modeler),
      ZEQString(iNames.type), id, nullptr, nullptr, nullptr);
  if (FAILED(hr)) return ServiceError(hr, "GetPLMType");
  return id;
}

Result<std::vector<std::string>> CurrentTypeIds(const Tree& iTree) noexcept {
  ZEQListValZEQString names;
  HRESULT hr = ZEQImmMetadataEnvServices::GetTypeNames2(iTree.Raw().Get(), names);
  if (FAILED(hr)) return ServiceError(hr, "GetTypeNames2");
  return Copied(names);
}

std::vector<std::string> ObjectIds(std::span<ZEQBaseUnknown* const> iObjects) noexcept {
  ZEQListPtrZEQBaseUnknown objects(static_cast<int>(iObjects.size()));
  // Nulls are passed on as they come and left to the service to skip, so the result can be shorter
  // than the input and its positions need not match.
  for (ZEQBaseUnknown* object : iObjects) objects.Append(object);
  ZEQListValZEQString names;
  ZEQImmMetadataEnvServices::GetDepTypeExtNamess(objects, names);
  return Copied(names);
}

}  // namespace zeqimm
