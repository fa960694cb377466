// Resource catalogs: small text files of key/value entries, loaded by name
// from a directory and then found by name. The file of catalog NAME in
// directory DIR is "DIR/NAME.catalog"; its syntax is described in
// docs/catalogs.md. A null directory means the platform's default catalog
// location, the directory named by the variable "ZEQ_RSC_DEFAULT_DIR" (no
// default location when it is not defined).
//
// A catalog name holding a path separator, "..", a NUL byte or nothing at all
// never opens a file. A file that does not parse, or is larger than
// kMaxFileSize bytes, does not load; GetError then names the file, the line
// and the problem.
#ifndef ZEQ_RSC_CATALOG_H
#define ZEQ_RSC_CATALOG_H

#include <string>
#include <vector>

#include "ZEQString.h"
#include "ZEQTypes.h"

// One entry of a loaded catalog, as the file gives it.
struct ZEQRscCatalogEntry {
  std::string key, value;  // escapes resolved, parameters not substituted
  int line;                // 1-based line of the file
};

class ZEQPLATFORM_API ZEQRscCatalog {
 public:
  static constexpr long kMaxFileSize = 1L << 20;

  ZEQRscCatalog();
  ~ZEQRscCatalog();
  ZEQRscCatalog(const ZEQRscCatalog&) = delete;
  ZEQRscCatalog& operator=(const ZEQRscCatalog&) = delete;

  // Loads the catalog iCatalogName from iDirectory (null: default location)
  // and makes it this instance's catalog. 1 when loaded; 0 when the file is
  // absent; -1 when the name is unsafe or the file cannot be read, is too
  // large or does not parse. A catalog already loaded under that name is
  // replaced by the new one when it loads, and kept when it does not. After
  // a load that does not succeed the instance has no catalog.
  int LoadRscCatalog(const char* iCatalogName, const char* iDirectory);

  // Reads iKey of this instance's catalog into oValue. iParams (iParamCount
  // texts, may be null) replace the placeholders "/p1", "/p2", ... of the
  // value. 1 when found, 0 when the key or the catalog is missing, -1 when
  // the platform fails the call.
  int GetCatalogRsc(const char* iKey, ZEQString& oValue, const ZEQString* iParams,
                    int iParamCount) const;

  // Reads iKey of the loaded catalog iCatalogName. 1 when found; 0 when the
  // catalog is loaded but lacks the key; -1 when no catalog of that name is
  // loaded. When not found, oValue receives iDefault (null: left as it is).
  static int BuildResource(const char* iCatalogName, const char* iKey, ZEQString& oValue,
                           const ZEQString* iParams, int iParamCount, const char* iDefault);

  // Forgets the loaded catalog iCatalogName, if any.
  static void UnloadRscCatalog(const char* iCatalogName);

  // Text of the last failure of any catalog operation ("" when none).
  static const char* GetError();

  // The entries of the loaded catalog iCatalogName in file order, with
  // their line numbers; false (oEntries empty) when no catalog of that name
  // is loaded. An inspection for tools and tests that check catalogs, not a
  // platform operation: it is neither journaled nor subject to faults.
  static bool GetEntries(const char* iCatalogName, std::vector<ZEQRscCatalogEntry>& oEntries);

  // True when iCatalogName may name a catalog file.
  static bool IsSafeCatalogName(const char* iCatalogName);

 private:
  std::string _CatalogName;
};

#endif
