// ZEQPLMRepositoryName names a repository by its provider. A null provider
// means the default repository, the one of the connected provider.
#ifndef ZEQ_PLM_REPOSITORY_NAME_H
#define ZEQ_PLM_REPOSITORY_NAME_H

#include "ZEQString.h"

class ZEQPLATFORM_API ZEQPLMRepositoryName {
 public:
  explicit ZEQPLMRepositoryName(const char* iProvider);
  bool IsNull() const { return _IsNull; }
  const ZEQString& GetProvider() const { return _Provider; }

 private:
  bool _IsNull;
  ZEQString _Provider;
};

#endif
