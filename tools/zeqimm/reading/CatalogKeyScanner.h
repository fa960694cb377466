// CatalogKeyScanner lists the keys of a catalog file with their line
// numbers. The platform's catalog reader loads a catalog and reads one key
// at a time but cannot enumerate keys; the catalog checks need every key, so
// this scanner reads the key column of a file that the platform has already
// loaded (its syntax is then known to be valid). Values are always read
// through the platform.
#ifndef ZEQIMM_TOOL_CATALOG_KEY_SCANNER_H
#define ZEQIMM_TOOL_CATALOG_KEY_SCANNER_H

#include <string>
#include <vector>

namespace zeqimm {

struct CatalogKey {
  std::string key;
  int line;
};

class CatalogKeyScanner {
 public:
  // The keys of iPath in file order; false when the file cannot be read.
  static bool Scan(const std::string& iPath, std::vector<CatalogKey>& oKeys);
  // The same from text already read.
  static std::vector<CatalogKey> ScanText(const std::string& iText);
};

}  // namespace zeqimm

#endif
