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
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  return ZEQRscCatalog::IsSafeCatalogName(iCatalogName.ConvertToChar());
}

#endif
