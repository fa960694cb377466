// ZEQImmMetadataEnvServices gathers the library's static services: whether a
// type may be offered by a search (from visibility catalogs, with inheritance
// from parent types and a process-wide cache), the preferred types read from
// catalogs, and the builders that go between the platform's own type objects
// and a ZEQImmMetadataEnv. It holds no data besides the visibility cache.
#ifndef ZEQ_IMM_METADATA_ENV_SERVICES_H
#define ZEQ_IMM_METADATA_ENV_SERVICES_H

#include "ZEQIType.h"
#include "ZEQImmExport.h"
#include "ZEQLists.h"
#include "ZEQPLMCoreType.h"
#include "ZEQString.h"

class ZEQIAdpType;
class ZEQImmMetadataEnv;
class ZEQPLMType;
class ZEQPLMTypeH;
class ZEQPLMTypeId;

/// @brief The library's static services: visibility of types from catalogs,
/// preferred types, and the builders between platform types and a
/// ZEQImmMetadataEnv.
///
/// The visibility flag is in/out: the caller presets it, and a check that
/// reaches no definite answer leaves it unchanged. `iForQuery` is 1 for a
/// query, 0 for a filter. The visibility cache is process-wide, unguarded
/// and never invalidated: use the services from one thread at a time.
class ZEQIMM_API ZEQImmMetadataEnvServices {
 public:
  /// Nothing to initialise: every member is static.
  ZEQImmMetadataEnvServices() = default;
  /// Nothing to copy.
  ZEQImmMetadataEnvServices(const ZEQImmMetadataEnvServices&) = default;
  /// Nothing to move.
  ZEQImmMetadataEnvServices(ZEQImmMetadataEnvServices&&) = default;
  /// Nothing to assign; returns *this.
  ZEQImmMetadataEnvServices& operator=(const ZEQImmMetadataEnvServices& iOther);
  /// Nothing to assign; returns *this.
  ZEQImmMetadataEnvServices& operator=(ZEQImmMetadataEnvServices&& iOther) noexcept;

  /// Whether the type named by @p iTypeNames (customized name, modeler name,
  /// core or plain type name) may be offered, from its visibility catalog,
  /// its inherited catalogs (through @p iTypeH, may be null) and the cache.
  /// @return `S_OK` with @p oIsQueriable set when an inherited check said TRUE,
  /// the answer came from the cache, or the catalog holds the key; `S_FALSE`
  /// and FALSE when the catalog lacks the key; `E_INVALIDARG` (flag unchanged)
  /// for an empty third name, an empty modeler with a core type or an unknown
  /// type as third name; `E_NOTIMPL` (flag unchanged) when no catalog is
  /// found and there is no customized name; with a customized name and no
  /// catalog, the result of the check of the modeler's type; in the new typing
  /// mode, the inherited check's result (`E_FAIL` without @p iTypeH), flag
  /// unchanged unless it said TRUE.
  static HRESULT IsTypeQueriableInRsc(const ZEQString* const iTypeNames,
                                      unsigned char& oIsQueriable, unsigned char iForQuery,
                                      ZEQPLMTypeH* iTypeH, const ZEQString* iProviderName);
  /// Whether the type of @p iTypeH may be offered, from its late-type
  /// catalog, inherited from its parent types when it has none, with the
  /// cache; @p iProviderName names the repository whose directories are read.
  /// @return `E_FAIL` (flag unchanged) without a handle or type; `S_OK` from
  /// the cache or a catalog with the key; `S_FALSE` (flag unchanged) for a
  /// catalog without the key; the parent's result and answer when a parent
  /// answered; `E_NOTIMPL` (flag unchanged) when no catalog decides.
  /// The first check and the later ones of a process can differ: a catalog
  /// without the key, or no catalog for a type that does not inherit, store
  /// "not queriable", so a later check of that type gets `S_OK` and FALSE
  /// from the cache where the first left the flag unchanged (`S_FALSE` or
  /// `E_NOTIMPL`).
  static HRESULT IsTypeQueriableInRsc2(ZEQPLMTypeH* iTypeH, unsigned char& oIsQueriable,
                                       unsigned char iForQuery, const ZEQString* iProviderName);

  /// Appends to @p oTypes the values of keys "1", "2", ... of the catalog
  /// @p iCatalogName, in key order, up to the first missing key, from the
  /// first visibility directory that holds the catalog.
  /// @return a success (nothing appended when key "1" is missing); the
  /// directory lookup's failure, or `E_FAIL` when no directory holds the
  /// catalog, with @p oTypes untouched.
  static HRESULT GetPreferenceTypesFromRsc(ZEQListValZEQString& oTypes, ZEQString& iCatalogName);

  /// Builds a new environment object restricted to the type of adapter view
  /// @p iAdpType and, when @p iSelectType is nonzero, with that type selected
  /// in an environment that offers it; @p iEmptyDefaultCoreTypes nonzero sets
  /// empty default core types (visibility checks on). @p oEnv receives it
  /// with one reference for the caller.
  /// @return `E_INVALIDARG` for a null view or @p oEnv already set (untouched);
  /// `E_FAIL` when the object cannot be created; any failure of the steps,
  /// with the object released and @p oEnv null.
  static HRESULT BuildFromAdpType(ZEQIAdpType* iAdpType, ZEQImmMetadataEnv*& oEnv,
                                  unsigned char iEmptyDefaultCoreTypes, unsigned char iSelectType);
  /// Selects @p iType (and its extension @p iExtensionType, may be null) in
  /// @p iEnv: in the current environment, else in the first other one that
  /// offers it. @return the selection's result; `E_INVALIDARG` for a null
  /// environment or type; the last failure when no environment offers it (the
  /// current environment may then be the last one tried).
  static HRESULT SynchronizeFromPLMTypes(ZEQImmMetadataEnv* iEnv, ZEQPLMType* iType,
                                         ZEQPLMType* iExtensionType);
  /// Computes the identifier @p oTypeId of the type named by the three names
  /// (and the secondary one when both secondary names are given) and checks
  /// that the repository has it. @return `S_OK`; `E_INVALIDARG` for a null
  /// environment, empty modeler and core type names, or a modeler with a
  /// non-core type; `E_FAIL` (identifier untouched) when there is no service
  /// or the identifier does not exist.
  static HRESULT GetPLMType(ZEQImmMetadataEnv* iEnv, const ZEQString& iCustoName,
                            const ZEQString& iModelerName, const ZEQString& iCoreTypeName,
                            ZEQPLMTypeId& oTypeId, const ZEQString* iSecondaryModelerName,
                            const ZEQString* iSecondaryCoreTypeName,
                            ZEQPLMTypeId* oSecondaryTypeId);
  /// Appends the identifiers of @p iEnv's current type and current extension
  /// to @p oNames (never emptied). @return `S_OK` for both; `S_FALSE` with
  /// only the type's when no extension is selected; `E_INVALIDARG` for a null
  /// environment.
  static HRESULT GetTypeNames2(const ZEQImmMetadataEnv* iEnv, ZEQListValZEQString& oNames);
  /// Appends the identifier of each non-null object of @p iObjects to
  /// @p oNames, in order (one string is reused across objects and GetId's
  /// result is ignored). @return `S_OK`.
  static HRESULT GetDepTypeExtNamess(ZEQListPtrZEQBaseUnknown& iObjects,
                                     ZEQListValZEQString& oNames);

 private:
  friend class ZEQImmServicesAccess;  // module start-up and tests

  static HRESULT IsCoreType(const ZEQString& iTypeName);
  static ZEQString _GetCoreType(ZEQPLMCoreType iCoreType);

  // The visibility cache: keys and their codes, at the same positions.
  static ZEQListValZEQString* _plTypeKey;
  static ZEQRawCollint* _plTypeInfo;
};

#endif
