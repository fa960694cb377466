// The component metadata service and its entry point.
#include <new>

#include "ZEQCallHook.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMTypeId.h"
#include "metadata/ZEQMetadataObjects.h"
#include "standin/ZEQStandInState.h"

using zeq_internal::ZEQEnterCall;

namespace {

// Used for the text handed to ZEQEnterCall. A null repository reads "null", which keeps it apart
// from one whose provider is empty.
std::string RepositoryText(const ZEQPLMRepositoryName& iRepository) {
  return iRepository.IsNull() ? std::string("null") : iRepository.GetProvider().Std();
}

// Joins the three names as core/modeler/custo. An empty name keeps its slash, so the position
// still tells which part is missing.
std::string TypeIdText(const ZEQPLMTypeId& iTypeId) {
  return iTypeId.GetCoreTypeName().Std() + "/" + iTypeId.GetModelerName().Std() + "/" +
         iTypeId.GetCustoName().Std();
}

}  // namespace

namespace zeq_metadata {

// Returns null both without a snapshot and when allocation fails, since nothrow new does not
// throw. GetMetaDataService rules out the first case beforehand and can therefore report null as
// E_OUTOFMEMORY.
ZEQIPLMCompMetaDataService* CompMetaDataService::Create(const ZEQSnapshotPtr& iSnapshot) {
  if (!iSnapshot) return nullptr;
  return new (std::nothrow) CompMetaDataService(iSnapshot);
}

// A null repository and one with an empty provider both stand for the connected provider, so the
// lookups below need no special case for them.
const std::string& CompMetaDataService::ProviderOf(const ZEQPLMRepositoryName& iRepository) const {
  if (iRepository.IsNull() || iRepository.GetProvider().IsEmpty()) {
    return _pSnapshot->Model().connectedProvider;
  }
  return iRepository.GetProvider().Std();
}

// Environments without provider belong to every repository.
bool CompMetaDataService::ListedFor(int iEnvironment, const std::string& iProvider) const {
  const std::string& provider = _pSnapshot->EnvironmentAt(iEnvironment).provider;
  return provider.empty() || provider == iProvider;
}

HRESULT CompMetaDataService::ListEnvironments(ZEQListValZEQString& oNames,
                                              ZEQListValZEQUnicodeString& oNLSNames,
                                              const ZEQPLMRepositoryName& iRepository) {
  auto outcome = ZEQEnterCall("ZEQIPLMCompMetaDataService::ListEnvironments",
                              zeq_internal::Lazy([&] { return RepositoryText(iRepository); }));
  // When the hook stops the call, its HRESULT is returned and both lists stay as the caller passed
  // them.
  if (!outcome.Proceed()) return outcome.hr;
  const std::string& provider = ProviderOf(iRepository);
  const auto& environments = _pSnapshot->Model().environments;
  // Both lists are appended to, not cleared, and grow in step, so the entries added at the same
  // position describe one environment. With provider "A" asked and environments of providers "A",
  // "B" and none, the first and third are listed.
  for (std::size_t i = 0; i < environments.size(); ++i) {
    if (!ListedFor(static_cast<int>(i), provider)) continue;
    oNames.Append(ZEQString(environments[i].id));
    oNLSNames.Append(ZEQUnicodeString(ZEQString(environments[i].nls)));
  }
  return S_OK;
}

HRESULT CompMetaDataService::FindEnvironment(const ZEQString& iName,
                                             ZEQPLMEnvironment*& oEnvironment,
                                             const ZEQPLMRepositoryName& iRepository) {
  // Cleared before the hook runs, so that every failing return leaves the caller with null rather
  // than an old pointer.
  oEnvironment = nullptr;
  auto outcome = ZEQEnterCall("ZEQIPLMCompMetaDataService::FindEnvironment", iName,
                              zeq_internal::Lazy([&] { return RepositoryText(iRepository); }));
  if (!outcome.Proceed()) return outcome.hr;
  const std::string& provider = ProviderOf(iRepository);
  // Several environments can share a name. The first that is both listed for the provider and
  // findable wins; a candidate failing either test is passed over, and E_FAIL means none was left.
  for (int environment : _pSnapshot->FindEnvironments(iName.View())) {
    if (!ListedFor(environment, provider) || !_pSnapshot->EnvironmentAt(environment).findable) {
      continue;
    }
    oEnvironment = PLMEnvironment::Create(_pSnapshot, environment);
    return oEnvironment ? S_OK : E_OUTOFMEMORY;
  }
  return E_FAIL;
}

HRESULT CompMetaDataService::GetEnvironment(const ZEQString& iName,
                                            ZEQPLMEnvironment*& oEnvironment,
                                            const ZEQPLMRepositoryName& iRepository) {
  oEnvironment = nullptr;
  auto outcome = ZEQEnterCall("ZEQIPLMCompMetaDataService::GetEnvironment", iName,
                              zeq_internal::Lazy([&] { return RepositoryText(iRepository); }));
  if (!outcome.Proceed()) return outcome.hr;
  // The repository's own environment first, then any other.
  int chosen = -1;
  const std::string& provider = ProviderOf(iRepository);
  // The first gettable candidate is kept as a fallback while the search goes on for one listed for
  // the provider. If 4 is gettable but foreign and 7 is gettable and listed, chosen goes from -1
  // to 4 to 7 and the loop stops. With 4 alone, 4 is returned, where FindEnvironment would fail.
  for (int environment : _pSnapshot->FindEnvironments(iName.View())) {
    if (!_pSnapshot->EnvironmentAt(environment).gettable) continue;
    if (chosen < 0) chosen = environment;
    if (!ListedFor(environment, provider)) continue;
    chosen = environment;
    break;
  }
  if (chosen < 0) return E_FAIL;
  oEnvironment = PLMEnvironment::Create(_pSnapshot, chosen);
  // E_OUTOFMEMORY means the environment was found but its object could not be made, unlike the
  // E_FAIL above for an unknown name.
  return oEnvironment ? S_OK : E_OUTOFMEMORY;
}

HRESULT CompMetaDataService::ListModelers(ZEQListValZEQString& oNames,
                                          ZEQListValZEQUnicodeString& oNLSNames,
                                          const ZEQPLMRepositoryName& iRepository) {
  auto outcome = ZEQEnterCall("ZEQIPLMCompMetaDataService::ListModelers",
                              zeq_internal::Lazy([&] { return RepositoryText(iRepository); }));
  if (!outcome.Proceed()) return outcome.hr;
  // Modelers are not filtered by provider: iRepository only feeds the hook text, and the same
  // modelers are listed for any repository.
  for (const ZEQModelModeler& modeler : _pSnapshot->Model().modelers) {
    oNames.Append(ZEQString(modeler.id));
    oNLSNames.Append(ZEQUnicodeString(ZEQString(modeler.nls)));
  }
  return S_OK;
}

HRESULT CompMetaDataService::GetPLMTypeFromId(const ZEQPLMTypeId& iTypeId, ZEQPLMType*& oType,
                                              const ZEQPLMRepositoryName& iRepository, int iFlag) {
  oType = nullptr;
  auto outcome =
      ZEQEnterCall("ZEQIPLMCompMetaDataService::GetPLMTypeFromId",
                   zeq_internal::Lazy([&] { return TypeIdText(iTypeId); }),
                   zeq_internal::Lazy([&] { return RepositoryText(iRepository); }), iFlag);
  if (!outcome.Proceed()) return outcome.hr;
  // The type is looked up by its three names together. Neither iRepository nor iFlag takes part in
  // the search; both are only passed to the hook. A negative index means no match.
  int type =
      _pSnapshot->FindTypeByNames(iTypeId.GetCoreTypeName().View(), iTypeId.GetModelerName().View(),
                                  iTypeId.GetCustoName().View());
  if (type < 0) return E_FAIL;
  oType = PLMType::Create(_pSnapshot, type);
  return oType ? S_OK : E_OUTOFMEMORY;
}

ZEQMetaClass* CompMetaDataService::GetMetaObject() const { return MetaCompMetaDataService(); }

}  // namespace zeq_metadata

HRESULT ZEQPLMComponentServices::GetMetaDataService(ZEQIPLMCompMetaDataService*& oService) {
  oService = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMComponentServices::GetMetaDataService");
  if (!outcome.Proceed()) return outcome.hr;
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return E_OUTOFMEMORY;
  // A model without the service is not an error: the result is S_OK with a null oService, so
  // callers must test the pointer as well as the HRESULT.
  if (!snapshot->Model().hasMetaDataService) return S_OK;
  // The service is tied to the snapshot in force now. Its methods read _pSnapshot instead of
  // asking for the current one again, so one service keeps answering from the same model.
  oService = zeq_metadata::CompMetaDataService::Create(snapshot);
  return oService ? S_OK : E_OUTOFMEMORY;
}
