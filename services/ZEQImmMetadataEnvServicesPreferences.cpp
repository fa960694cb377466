// Ordered type lists read from numbered-key catalogs ("PreferredTypes",
// "SearchableInstanceTypes") kept in the visibility directories.
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "ZEQRscCatalog.h"
#include "services/ZEQImmCatalogNames.h"

namespace {

// Appends the values of keys "1", "2", ... of the loaded catalog; a key with
// an empty value adds nothing but does not end the list.
void ReadNumberedTypes(const char* iCatalogName, ZEQListValZEQString& oTypes) {
  for (int k = 1;; ++k) {
    ZEQString key;
    key.BuildFromNum(k, "%d");
    ZEQString value;
    int found =
        ZEQRscCatalog::BuildResource(iCatalogName, key.ConvertToChar(), value, nullptr, 0, "");
    if (found > 0 && !value.IsEmpty()) oTypes.Append(value);
    if (found != 1) return;
  }
}

}  // namespace

HRESULT ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(ZEQListValZEQString& oTypes,
                                                             ZEQString& iCatalogName) {
  ZEQListValZEQUnicodeString directories;
  HRESULT hr =
      ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(directories, nullptr);
  if (FAILED(hr)) return hr;
  // The caller's name must not lead out of the directories searched.
  if (!ZEQImmIsSafeCatalogName(iCatalogName)) return E_FAIL;

  const char* name = iCatalogName.ConvertToChar();
  ZEQRscCatalog catalog;
  for (const ZEQUnicodeString& directory : directories) {
    ZEQString directory8 = directory.ConvertToChar();
    if (catalog.LoadRscCatalog(name, directory8.ConvertToChar()) <= 0) {
      ZEQRscCatalog::UnloadRscCatalog(name);
      continue;
    }
    ReadNumberedTypes(name, oTypes);
    return hr;
  }
  return E_FAIL;
}
