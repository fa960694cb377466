// ZEQModel is the repository that the platform stand-in answers from: plain
// data, filled by tests in a few lines or loaded from a model file
// (ZEQModelLoader). Part of the stand-in's test interface (docs/testing.md). Names are UTF-8. Every
// reference between entries is by identifier. ZEQModelLoader refuses a file that refers to an entry
// it does not define; a model filled in C++ may do so on purpose: such a reference is handed out as
// a null entry of the list concerned (a null type, a null dictionary type handle), or as no object
// where one object is asked for. With duplicate identifiers, lookups find the first entry.
//
// Every field has a default, so designated initializers may leave any out:
//   model.AddType({.id = "T", .core = "PLMCoreReference", .coreType = 0});
#ifndef ZEQ_MODEL_H
#define ZEQ_MODEL_H

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ZEQModelAttribute {
  std::string id{};   // GetId; may be empty
  std::string nls{};  // GetNLSAttName for the owning type; empty: the call fails
  int mask = 64;      // ListAttributes(m) selects it when (mask & m) != 0; m == 64 selects
                      // every attribute whose mask has bit 64
};

struct ZEQModelType {
  std::string id{};                             // GetId of the platform type
  std::string custo{}, modeler{}, core{};       // the three names of its ZEQPLMTypeId
  int coreType = -1;                            // GetCoreType enumerator 0..5; -1 fails
  std::string nls{};                            // GetNLSTypeName; empty: the call fails
  int visible = 1;                              // IsVisible answer
  std::vector<ZEQModelAttribute> attributes{};  // ListAttributes
  // ListAttributesForZorbel (the new typing mode's listing); absent: the
  // same list as ListAttributes
  std::optional<std::vector<ZEQModelAttribute>> zorbelAttributes{};
  std::vector<std::string> extensions{};                // GetExtensions (type ids), in order
  std::vector<std::string> autoDeploymentExtensions{};  // also listed by GetExtensions,
                                                        // left out by _excludeAutoDepExt
  // GetExtensions in this order; absent: extensions, then
  // autoDeploymentExtensions
  std::optional<std::vector<std::string>> allExtensions{};
  std::string dictType{};  // dictionary type of this type ("" none)
  bool adapter = true;     // has an adapter view (IID_ZEQIAdpType, GetAdpTypeFromPLMType)
  // has an extension adapter view (IID_ZEQIAdpExtType); absent: when it has
  // an adapter view and some type lists it among its extensions
  std::optional<bool> extensionAdapter{};
  bool typeIdNamesFail = false;  // GetNames of its ZEQPLMTypeId fails with E_FAIL
};

struct ZEQModelDictType {
  std::string name{};                        // GetTypeName
  std::string parent{};                      // GetParentType ("" at the top)
  std::string plmType{};                     // GetPLMTypeFromDctType flag 0 ("" none)
  std::string secondaryPlmType{};            // flag 1; "" : same as plmType
  std::string package{};                     // ListTypesInPackages
  std::string lateName{};                    // GenerateNameFromLateType ("" : name)
  bool custo = false;                        // IsACustoType gives S_OK
  bool searchable = false;                   // ListAllSearchableTypes
  std::vector<std::string> related{};        // ListRelatedTypes
  std::vector<std::string> collected{};      // CollectRelatedTypes
  std::vector<std::string> custoSubTypes{};  // ListCustoSubTypes
  // ListSecondaryTypes: kept by a filter that names the secondary type or the
  // core name of its platform type (flag 0 or 1)
  std::vector<std::string> secondaryTypes{};
  std::vector<std::string> autoDeploymentTypes{};  // ListAutomaticDeploymentTypes
  // IsaSortOf names beside the type's own and its ancestors' names (a core
  // type name, "BusinessType", ...); inherited by the types below it
  std::vector<std::string> sortOf{};
};

struct ZEQModelEnvironment {
  std::string id{};
  std::string nls{};
  std::string provider{};  // repository (provider) that lists it; "": every repository
  std::vector<std::string> usableModelers{};  // ListUsableModelers
  // GetUsableTypes: (modeler, core type) -> type ids, in order
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> usableTypes{};
  // GetUsableExtensions: type id -> extension type ids; a type absent here
  // gets its GetExtensions list
  std::map<std::string, std::vector<std::string>> usableExtensions{};
  bool findable = true;  // FindEnvironment finds it (for a repository that lists it)
  bool gettable = true;  // GetEnvironment finds it
};

struct ZEQModelProvider {
  std::string name{};
  bool connected = true;  // IsConnected
  std::vector<std::string> visibilityDirectories{};
};

struct ZEQModelModeler {
  std::string id{};
  std::string nls{};
  std::vector<std::string> types{};  // GetTypesFromModeler (type ids), filtered by their core
};

struct ZEQModel {
  std::string connectedProvider{};  // GetConnectedProvider
  std::vector<ZEQModelProvider> providers{};
  std::vector<std::string> visibilityDirectories{};  // for a null provider name
  bool zorbel = false;                               // IsZorbelActivated
  bool newTyping = false;                            // ZEQZorbelLevel::NewTyping
  bool hasMetaDataService = true;
  bool hasDictionary = true;
  std::vector<ZEQModelEnvironment> environments{};
  std::vector<ZEQModelModeler> modelers{};
  std::vector<ZEQModelType> types{};
  std::vector<ZEQModelDictType> dictTypes{};
  std::vector<std::string> packages{};  // ListAllPackages (Unicode package names)
  // ListAllSearchableTypes in this order (dictionary type names), whatever
  // their searchable flags; absent: the searchable dictionary types in model
  // order
  std::optional<std::vector<std::string>> searchableTypes{};

  // Short builders for tests; each returns the entry added.
  ZEQModelType& AddType(ZEQModelType iType) { return types.emplace_back(std::move(iType)); }
  ZEQModelDictType& AddDictType(ZEQModelDictType iType) {
    return dictTypes.emplace_back(std::move(iType));
  }
  ZEQModelEnvironment& AddEnvironment(ZEQModelEnvironment iEnv) {
    return environments.emplace_back(std::move(iEnv));
  }
  ZEQModelProvider& AddProvider(ZEQModelProvider iProvider) {
    return providers.emplace_back(std::move(iProvider));
  }
  ZEQModelModeler& AddModeler(ZEQModelModeler iModeler) {
    return modelers.emplace_back(std::move(iModeler));
  }
};

#endif
