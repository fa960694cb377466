// Level names the part of the metadata tree a call of the modern layer
// addresses, so that an error can say where it happened. Plain values.
#ifndef ZEQ_MODERN_LEVEL_H
#define ZEQ_MODERN_LEVEL_H

#include "ZEQImmExport.h"

namespace zeqimm {

/// @brief The level of the tree a call addresses, or the part of the library
/// that answered.
enum class Level {
  Tree,                ///< the object itself: creation and its settings
  Environment,         ///< the environments of the repository
  Type,                ///< the types of the current environment
  Attribute,           ///< the attributes of the current type
  Extension,           ///< the extensions of the current type
  ExtensionAttribute,  ///< the attributes of the current extension
  Services             ///< the visibility services and the builders
};

/// The level's name, as written in this header ("ExtensionAttribute").
ZEQIMM_API const char* LevelName(Level iLevel) noexcept;

}  // namespace zeqimm

#endif
