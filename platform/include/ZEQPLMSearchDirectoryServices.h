// Where the type visibility and preference catalogs live.
#ifndef ZEQ_PLM_SEARCH_DIRECTORY_SERVICES_H
#define ZEQ_PLM_SEARCH_DIRECTORY_SERVICES_H

#include "ZEQLists.h"

class ZEQPLATFORM_API ZEQPLMSearchDirectoryServices {
 public:
  // Appends the visibility directories of a provider (null: the platform's
  // own list).
  static HRESULT GetListOfTypesVisibilityDirectories(ZEQListValZEQUnicodeString& oDirectories,
                                                     const ZEQString* iProviderName);
};

#endif
