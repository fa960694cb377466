// ZEQPLMTypeId identifies a platform type by three names: the core type, the
// modeler and the customization. The constructor takes them in that order;
// GetNames gives them back as (customization, modeler, core type).
#ifndef ZEQ_PLM_TYPE_ID_H
#define ZEQ_PLM_TYPE_ID_H

#include "ZEQString.h"

namespace zeq_metadata {
class PLMType;
}

class ZEQPLATFORM_API ZEQPLMTypeId {
 public:
  ZEQPLMTypeId() = default;
  // By value: names built for the call are moved in rather than copied.
  ZEQPLMTypeId(ZEQString iCoreTypeName, ZEQString iModelerName, ZEQString iCustoName);

  HRESULT GetNames(ZEQString& oCustoName, ZEQString& oModelerName, ZEQString& oCoreTypeName) const;
  // Replaces the three names, reusing their storage (same order as the
  // constructor).
  void Assign(std::string_view iCoreTypeName, std::string_view iModelerName,
              std::string_view iCustoName);

  const ZEQString& GetCoreTypeName() const { return _CoreTypeName; }
  const ZEQString& GetModelerName() const { return _ModelerName; }
  const ZEQString& GetCustoName() const { return _CustoName; }

  friend ZEQPLATFORM_API bool operator==(const ZEQPLMTypeId& iA, const ZEQPLMTypeId& iB);

 private:
  ZEQString _CoreTypeName;
  ZEQString _ModelerName;
  ZEQString _CustoName;
  // Set by the stand-in for a type whose model says GetNames fails.
  bool _NamesFail = false;
  friend class zeq_metadata::PLMType;
};

#endif
