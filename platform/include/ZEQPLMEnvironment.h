// ZEQPLMEnvironment is an environment (package of types) of a repository.
#ifndef ZEQ_PLM_ENVIRONMENT_H
#define ZEQ_PLM_ENVIRONMENT_H

#include "ZEQLists.h"
#include "ZEQPLMBaseObject.h"

class ZEQPLATFORM_API ZEQPLMEnvironment : public ZEQPLMBaseObject {
 public:
  // Appends the modelers usable in this environment.
  virtual HRESULT ListUsableModelers(ZEQListValZEQString& oModelers) const = 0;
  // Appends the usable types of a modeler and core type; each carries one
  // reference.
  virtual HRESULT GetUsableTypes(const ZEQString& iModeler, const ZEQString& iCoreType,
                                 ZEQListPtrZEQPLMType& oTypes) const = 0;
  // Appends the usable extension types of iType; each carries one reference.
  virtual HRESULT GetUsableExtensions(const ZEQPLMType* iType,
                                      ZEQListPtrZEQPLMType& oExtensions) const = 0;

 protected:
  ~ZEQPLMEnvironment() override = default;
};

#endif
