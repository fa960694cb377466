// Tree is the modern owner of one ZEQImmMetadataEnv: it creates the object
// with its start-up settings, releases it exactly once, and hands out entries
// as values and results that say what failed. It uses the public members of
// ZEQImmMetadataEnv only, one member per step, so that it makes the platform
// calls a caller of those members makes. Move-only; one thread at a time.
#ifndef ZEQ_MODERN_TREE_H
#define ZEQ_MODERN_TREE_H

#include <optional>
#include <string_view>
#include <vector>

#include "ZEQIAdpExtType.h"
#include "ZEQIType.h"
#include "ZEQImmExport.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQTypes.h"
#include "modern/Borrowed.h"
#include "modern/Entry.h"
#include "modern/Level.h"
#include "modern/Options.h"
#include "modern/Owned.h"
#include "modern/Result.h"

namespace zeqimm {

/// @brief A metadata tree of one screen, over ZEQImmMetadataEnv.
///
/// Levels: every member below takes the Level it addresses, one of
/// Environment, Type, Attribute, Extension and ExtensionAttribute; any other
/// gives `E_INVALIDARG` at that level. Each level walks from the current
/// environment, type and extension, as the interface does, and a walk that
/// cannot reach its level fails with `E_FAIL`.
///
/// Counts and listings ("none" and "failed"):
/// - Environments, attributes and extension attributes: 0 is "none", and a
///   failed listing is an Error.
/// - Types and extensions: the interface counts -1 both for "none" and for a
///   failed listing; the Error then has `maybeNone` set. An extension list
///   that the visibility check hid whole counts 0.
///
/// Retry: a count asks the platform again after a failed listing, a name list
/// does not (the level then stays listed and empty for the tree's life). So
/// List counts first and reads the names only once the count has listed
/// them: a failed List leaves the level unlisted, and calling List again
/// asks the platform again.
///
/// Every member is noexcept: nothing is thrown, and running out of memory
/// while copying entries ends the process.
class ZEQIMM_API Tree {
 public:
  /// Creates the environment object for the root @p iRoot (`"FILTER"`: the
  /// filter listing, else the query listing) with the constructor that
  /// @p iOptions calls for, then applies the settings of @p iOptions.
  /// Errors (level Tree): `E_INVALIDARG` (call "Options") for a provider with
  /// deploymentExtensions; `E_OUTOFMEMORY` (call "ZEQImmMetadataEnv") when
  /// the object or its root cannot be created; the failure of a setting
  /// ("SetDefaultCoreTypesForCusto", "SetCoreTypes", "SetModelers",
  /// "SetDctType"). A failed open releases the object.
  static Result<Tree> Open(std::string_view iRoot, const Options& iOptions = {}) noexcept;
  /// Takes over the reference of an environment object made elsewhere (the
  /// builders). @p iEnv must own an object.
  static Tree Adopt(Owned<ZEQImmMetadataEnv> iEnv) noexcept;

  /// The object moves; @p iOther is then empty and may only be destroyed or
  /// assigned to.
  Tree(Tree&& iOther) noexcept = default;
  /// Releases the object held, then takes over @p iOther's.
  Tree& operator=(Tree&& iOther) noexcept = default;
  /// Releases the object, and with it the whole tree.
  ~Tree() = default;

  /// The entries of @p iLevel in listing order: the count (which lists when
  /// needed), then the internal names and the display names. Empty for
  /// "none" (see the class notes); an Error of the failing call otherwise.
  Result<std::vector<Entry>> List(Level iLevel) noexcept;
  /// The number of entries of @p iLevel, listing when needed (class notes).
  Result<int> Count(Level iLevel) noexcept;

  /// Selects the entry of internal name @p iName (exact, first match).
  /// `E_INVALIDARG` for an empty name; `E_FAIL` when the level does not list
  /// it; Selection::Unchanged when it was selected already.
  Result<Selection> Select(Level iLevel, std::string_view iName) noexcept;
  /// Selects the first entry of display name @p iDisplayName (exact,
  /// case-sensitive); as Select otherwise.
  Result<Selection> SelectByDisplayName(Level iLevel, std::u16string_view iDisplayName) noexcept;
  /// As SelectByDisplayName, the display name given as UTF-8.
  Result<Selection> SelectByDisplayName(Level iLevel, std::string_view iDisplayName) noexcept;
  /// Selects entry @p iIndex (1-based); `E_INVALIDARG` outside 1..count. At
  /// the extension level 0 clears the selection (`E_INVALIDARG` while the
  /// type lists no extension).
  Result<Selection> SelectIndex(Level iLevel, int iIndex) noexcept;

  /// The selected entry of @p iLevel; no value when nothing is selected (or
  /// the extension selection is cleared). Reading the index of the
  /// environment and extension levels lists nothing. The display name of the
  /// current environment is the listing's, as List gives it (the interface's
  /// GetEnvironment gives the internal name, which the node keeps alone).
  Result<std::optional<Entry>> Current(Level iLevel) noexcept;
  /// The platform object of the selected entry, with the caller's reference:
  /// a ZEQPLMType for types and extensions, a ZEQPLMAttribute for the two
  /// attribute levels; `E_INVALIDARG` for environments.
  Result<Owned<ZEQBaseUnknown>> Object(Level iLevel) noexcept;

  /// Removes the entry of internal name @p iName: true when removed, false
  /// when not found. For types and extensions false also when the level's
  /// names were not listed yet (by List or Select): the interface does not
  /// tell these apart. Removing the selected entry leaves none selected.
  Result<bool> Remove(Level iLevel, std::string_view iName) noexcept;

  /// Sets the attribute mask of the current type; Selection::Unchanged when
  /// it was already the mask. A new mask lists the attributes again.
  Result<Selection> SetTypeMask(short iMask) noexcept;
  /// The current type's dictionary type, when it is one of the explicit
  /// types (`E_FAIL` otherwise).
  Result<Owned<ZEQIType>> DictionaryType() noexcept;
  /// The current type's adapter view.
  Result<Owned<ZEQIAdpType>> AdapterType() noexcept;
  /// The current extension's extension adapter view (`E_NOINTERFACE` for a
  /// type that has none).
  Result<Owned<ZEQIAdpExtType>> AdapterExtensionType() noexcept;

  /// The environment object, still owned by the tree: for the members of
  /// ZEQImmMetadataEnv that this class does not cover. Valid while the tree
  /// lives; what it hands out follows the interface's rules.
  Borrowed<ZEQImmMetadataEnv> Raw() const noexcept { return Borrowed(_Env.Get()); }

 private:
  explicit Tree(Owned<ZEQImmMetadataEnv> iEnv) noexcept : _Env(std::move(iEnv)) {}

  Owned<ZEQImmMetadataEnv> _Env;
};

}  // namespace zeqimm

#endif
