/*
 * Maps a Level to a string literal that callers need not free; a value the switch does not list
 * gives an empty string, never null.
 */
#include "modern/Level.h"

namespace zeqimm {

const char* LevelName(Level iLevel) noexcept {
  switch (iLevel) {
    case Level::Tree:
      return "Tree";
    case Level::Environment:
      return "Environment";
    case Level::Type:
      return "Type";
    case Level::Attribute:
      return "Attribute";
    case Level::Extension:
      return "Extension";
    case Level::ExtensionAttribute:
      return "ExtensionAttribute";
    case Level::Services:
      return "Services";
  }
  return "";
}

}  // namespace zeqimm
