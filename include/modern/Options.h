// Options are the start-up settings of a Tree, given all at once when it is
// opened, so that none can come after the first listing (a list setting
// given later would clear the tree). A plain value.
#ifndef ZEQ_MODERN_OPTIONS_H
#define ZEQ_MODERN_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "ZEQImmExport.h"

namespace zeqimm {

/// @brief The start-up settings of a Tree, applied by Tree::Open in the
/// order of the members below, before anything is listed.
struct ZEQIMM_API Options {
  /// The repository's provider; empty: the connected provider.
  std::string provider{};
  /// Types list their automatic deployment extensions. Chooses the
  /// constructor with the deployment flag, which takes no provider.
  bool deploymentExtensions = false;
  /// Default core types for customized types (core type enumerators 0..5).
  /// Set, even empty, it turns the visibility checks on; unset, every type
  /// and extension is shown.
  std::optional<std::vector<int>> defaultCoreTypesForCusto{};
  /// Core type names the classic listing asks for; unset: the six defaults.
  std::optional<std::vector<std::string>> coreTypes{};
  /// Modelers the classic listing keeps; unset: the repository's.
  std::optional<std::vector<std::string>> modelers{};
  /// Explicit types, added one by one in this order: the first environment
  /// becomes current and the last type given is selected.
  std::vector<std::string> explicitTypes{};

  /// The six core type enumerators, for defaultCoreTypesForCusto: visibility
  /// checks on, and a type whose catalogs give no answer is shown.
  static std::vector<int> EveryCoreType();
};

}  // namespace zeqimm

#endif
