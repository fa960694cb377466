// The visibility services and the environment builders of
// ZEQImmMetadataEnvServices as free functions over Result: the answer of a
// check as a value, "no catalog decides" told apart from a failure, and the
// builders' environment objects as Trees. Stateless; the services' own
// process-wide cache stays as it is (one thread at a time).
#ifndef ZEQ_MODERN_VISIBILITY_H
#define ZEQ_MODERN_VISIBILITY_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZEQImmExport.h"
#include "ZEQPLMTypeId.h"
#include "ZEQTypes.h"
#include "modern/Result.h"
#include "modern/Tree.h"

class ZEQIAdpType;
class ZEQPLMType;
class ZEQPLMTypeH;

namespace zeqimm {

/// @brief For which screen a type is checked.
enum class Use {
  Query,  ///< a query screen (the services' `iForQuery` 1)
  Filter  ///< a filter screen (`iForQuery` 0)
};

/// @brief The three names of a type, as the classic check takes them.
struct TypeNames {
  std::string custo;    ///< customized name (may be empty)
  std::string modeler;  ///< modeler name (empty for a plain type)
  std::string type;     ///< core or plain type name
};

/// @brief The answer of a visibility check.
struct Queriability {
  /// The flag after the check: the preset when the check left it alone.
  bool queriable = false;
  /// False when no catalog decided (`E_NOTIMPL`): @ref queriable is then
  /// the caller's preset.
  bool decided = false;
  /// The success code of the check: `S_OK`, `S_FALSE` or `E_NOTIMPL`.
  HRESULT code = S_OK;
};

/// Whether the type of @p iNames may be offered (the classic check, with
/// inheritance through @p iTypeH when given). `S_OK` and `S_FALSE` are
/// decided answers; `E_NOTIMPL` is success with `decided` false; any other
/// failure (`E_INVALIDARG`, `E_FAIL`) is an Error at level Services, call
/// "IsTypeQueriableInRsc". @p iProvider empty: the connected provider.
ZEQIMM_API Result<Queriability> IsTypeQueriable(const TypeNames& iNames, Use iUse, bool iPreset,
                                                ZEQPLMTypeH* iTypeH = nullptr,
                                                std::string_view iProvider = {}) noexcept;
/// Whether the type of @p iTypeH may be offered, from its late-type catalog
/// or its parents' (call "IsTypeQueriableInRsc2"). Note: a catalog without
/// the type's key gives `S_FALSE` and leaves the flag at the preset the first
/// time; the next check answers FALSE from the cache.
ZEQIMM_API Result<Queriability> IsTypeQueriableInherited(ZEQPLMTypeH* iTypeH, Use iUse,
                                                         bool iPreset,
                                                         std::string_view iProvider = {}) noexcept;

/// The preferred types of the catalog @p iCatalog: the values of keys "1",
/// "2", ... up to the first missing key (empty when "1" is missing). An
/// Error (call "GetPreferenceTypesFromRsc") when no visibility directory
/// holds the catalog or the directory lookup failed.
ZEQIMM_API Result<std::vector<std::string>> PreferenceTypes(std::string_view iCatalog) noexcept;

/// A new Tree (root "BuildFromAdpType") restricted to the type of
/// @p iAdpType; with @p iSelectType, that type is selected in an environment
/// that offers it; @p iEmptyDefaultCoreTypes sets empty default core types
/// (visibility checks on). An Error (call "BuildFromAdpType") for a null
/// view or any failure of the steps, with nothing left alive.
ZEQIMM_API Result<Tree> BuildFromAdpType(ZEQIAdpType* iAdpType, bool iEmptyDefaultCoreTypes,
                                         bool iSelectType) noexcept;
/// Selects @p iType (and its extension @p iExtension, may be null) in
/// @p ioTree, in the current environment or else the first other one that
/// offers it. An Error (call "SynchronizeFromPLMTypes") with the last
/// failure; the current environment may then be the last one tried.
ZEQIMM_API Result<Selection> Synchronize(Tree& ioTree, ZEQPLMType* iType,
                                         ZEQPLMType* iExtension = nullptr) noexcept;
/// The identifier of the type named by the three names, checked to exist in
/// the repository (call "GetPLMType": `E_INVALIDARG` for empty modeler and
/// type names or a modeler with a non-core type; `E_FAIL` when it does not
/// exist).
ZEQIMM_API Result<ZEQPLMTypeId> PlmTypeId(Tree& ioTree, const TypeNames& iNames) noexcept;
/// The identifiers of the current type and, when one is selected, the
/// current extension (one or two names; call "GetTypeNames2").
ZEQIMM_API Result<std::vector<std::string>> CurrentTypeIds(const Tree& iTree) noexcept;
/// The identifiers of the non-null objects of @p iObjects, in order. As the
/// service: an object whose GetId fails repeats the text read before it.
ZEQIMM_API std::vector<std::string> ObjectIds(std::span<ZEQBaseUnknown* const> iObjects) noexcept;

}  // namespace zeqimm

#endif
