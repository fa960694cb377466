// Guard for catalog names built from names the library does not control
// (type, modeler and late-type names, or a caller's catalog name): such a name
// must designate a file inside the directory it is looked up in.
#ifndef ZEQ_IMM_CATALOG_NAMES_H
#define ZEQ_IMM_CATALOG_NAMES_H

#include <string_view>

#include "ZEQRscCatalog.h"
#include "ZEQString.h"

// False for a name that could leave its directory or be cut short on its way
// to the platform (a path separator, "..", a NUL byte), whatever the platform
// itself would accept.
inline bool ZEQImmIsSafeCatalogName(const ZEQString& iCatalogName) {
  std::string_view name = iCatalogName.View();
  if (name.empty()) return false;
  // One pass over the name: every visibility check of a type asks.
  char previous = '\0';
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0' || (c == '.' && previous == '.')) return false;
    previous = c;
  }
  return ZEQRscCatalog::IsSafeCatalogName(iCatalogName.ConvertToChar());
}

#endif
