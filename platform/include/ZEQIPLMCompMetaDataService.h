// ZEQIPLMCompMetaDataService is the component metadata service: the
// environments and modelers of a repository and types by identifier.
#ifndef ZEQ_I_PLM_COMP_META_DATA_SERVICE_H
#define ZEQ_I_PLM_COMP_META_DATA_SERVICE_H

#include "ZEQBaseUnknown.h"
#include "ZEQLists.h"

class ZEQPLMEnvironment;
class ZEQPLMRepositoryName;
class ZEQPLMType;
class ZEQPLMTypeId;

class ZEQPLATFORM_API ZEQIPLMCompMetaDataService : public ZEQBaseUnknown {
 public:
  // Appends the identifiers and display names of the repository's
  // environments.
  virtual HRESULT ListEnvironments(ZEQListValZEQString& oNames,
                                   ZEQListValZEQUnicodeString& oNLSNames,
                                   const ZEQPLMRepositoryName& iRepository) = 0;
  // The environment of that identifier in the repository (one reference).
  virtual HRESULT FindEnvironment(const ZEQString& iName, ZEQPLMEnvironment*& oEnvironment,
                                  const ZEQPLMRepositoryName& iRepository) = 0;
  // The environment of that identifier in any repository of the platform,
  // the given one first (one reference).
  virtual HRESULT GetEnvironment(const ZEQString& iName, ZEQPLMEnvironment*& oEnvironment,
                                 const ZEQPLMRepositoryName& iRepository) = 0;
  virtual HRESULT ListModelers(ZEQListValZEQString& oNames, ZEQListValZEQUnicodeString& oNLSNames,
                               const ZEQPLMRepositoryName& iRepository) = 0;
  virtual HRESULT GetPLMTypeFromId(const ZEQPLMTypeId& iTypeId, ZEQPLMType*& oType,
                                   const ZEQPLMRepositoryName& iRepository, int iFlag) = 0;

 protected:
  ~ZEQIPLMCompMetaDataService() override = default;
};

#endif
