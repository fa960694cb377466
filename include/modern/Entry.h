// Entry is one environment, type, attribute or extension as a value copied
// out of the tree: it stays valid whatever the tree does afterwards.
#ifndef ZEQ_MODERN_ENTRY_H
#define ZEQ_MODERN_ENTRY_H

#include <string>

#include "ZEQImmExport.h"

namespace zeqimm {

/// @brief One listed entry of a level: its internal name, display name and
/// 1-based position (the index Tree::SelectIndex takes).
struct ZEQIMM_API Entry {
  std::string name{};            ///< internal name, UTF-8
  std::u16string displayName{};  ///< display name (the internal name when it has none)
  int index = 0;                 ///< 1-based position in the listing

  /// The display name as UTF-8.
  std::string Label() const;
  /// Entries are equal when name, display name and index are.
  friend bool operator==(const Entry&, const Entry&) = default;
};

}  // namespace zeqimm

#endif
