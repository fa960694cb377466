// CatalogLink tells whether a catalog file is a symbolic link that leads out
// of its directory. The platform reads such a link as any catalog (whoever
// placed it may mean it), but a reader of the directory would not expect
// its content to come from elsewhere, so the tool says so. Plain functions,
// nothing kept.
#ifndef ZEQIMM_TOOL_CATALOG_LINK_H
#define ZEQIMM_TOOL_CATALOG_LINK_H

#include <string>

namespace zeqimm {

class CatalogLink {
 public:
  // True when iDirectory/iFile is a symbolic link whose final target lies
  // outside iDirectory (both resolved), with that target in oTarget. False
  // for a plain file, a link within the directory, a dangling link and any
  // failure to look.
  static bool LeavesDirectory(const std::string& iDirectory, const std::string& iFile,
                              std::string& oTarget);
};

}  // namespace zeqimm

#endif
