/*
 * Turns identifiers into platform objects by two routes: the metadata service for types of the
 * model, and the dictionary for the rest. FindPLMType tries them in that order, and the dictionary
 * route goes through FindDctType.
 */
#include "reading/PlatformLookup.h"

#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQModel.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeId.h"
#include "reading/CallRecorder.h"

namespace zeqimm {

// The first model type with this identifier wins; without one, only the dictionary route is left.
ZEQPLMType* PlatformLookup::FindPLMType(const ZEQModel& iModel, const std::string& iId) {
  for (const ZEQModelType& type : iModel.types) {
    if (type.id == iId) return FindPLMType(&type, iId);
  }
  return FindPLMType(nullptr, iId);
}

// The service is asked by core, modeler and custo together, not by iId. If it yields nothing, iId
// is tried as a dictionary name.
ZEQPLMType* PlatformLookup::FindPLMType(const ZEQModelType* iModelType, const std::string& iId) {
  JournalPause pause;
  if (iModelType != nullptr) {
    ZEQIPLMCompMetaDataService* service = nullptr;
    if (SUCCEEDED(ZEQPLMComponentServices::GetMetaDataService(service)) && service != nullptr) {
      ZEQPLMType* found = nullptr;
      ZEQPLMTypeId typeId{ZEQString(iModelType->core), ZEQString(iModelType->modeler),
                          ZEQString(iModelType->custo)};
      service->GetPLMTypeFromId(typeId, found, ZEQPLMRepositoryName(nullptr), 1);
      service->Release();
      if (found) return found;
    }
  }
  ZEQIType_var dictionaryType = FindDctType(iId);
  if (!dictionaryType) return nullptr;
  ZEQPLMType* found = nullptr;
  ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictionaryType.Get(), found, 0);
  return found;
}

ZEQIType_var PlatformLookup::FindDctType(const std::string& iName) {
  JournalPause pause;
  ZEQIType_var type;
  ZEQLRXNavMetadataServices::GetDctTypeFromType(ZEQString(iName), type);
  return type;
}

}  // namespace zeqimm
