// Error is what a call of the modern layer gives instead of a value: the
// HRESULT, the level and the interface member that failed. A plain value;
// the member name is a literal that lives as long as the program.
#ifndef ZEQ_MODERN_ERROR_H
#define ZEQ_MODERN_ERROR_H

#include "ZEQTypes.h"
#include "modern/Level.h"

namespace zeqimm {

/// @brief Why a call gave no value.
struct Error {
  /// The failure code: the interface's own, or `E_FAIL` for a -1 count.
  HRESULT hr = E_FAIL;
  /// The level the failing call addressed.
  Level level = Level::Tree;
  /// The member of the interface that failed, such as "GetTypes".
  const char* call = "";
  /// True when the interface answers "nothing to list" and "listing failed"
  /// with the same -1 at this level, so that the error may also mean "none"
  /// (the types and extensions, and the name lists of attributes).
  bool maybeNone = false;
};

}  // namespace zeqimm

#endif
