// ZEQBaseUnknown is the reference-counted base of every platform and library
// object. An object starts with one reference, owned by whoever created it;
// AddRef and Release move the count and the last Release destroys the object.
// Objects are never deleted directly: destructors are protected.
//
// Every live object is counted process-wide (LiveObjectCount) so that tests
// can prove that releasing a tree leaves nothing behind.
#ifndef ZEQ_BASE_UNKNOWN_H
#define ZEQ_BASE_UNKNOWN_H

#include "ZEQTypes.h"

class ZEQMetaClass;

// Identifier answered by every object's QueryInterface.
ZEQPLATFORM_API extern const IID IID_ZEQBaseUnknown;

class ZEQPLATFORM_API ZEQBaseUnknown {
 public:
  ZEQBaseUnknown();
  ZEQBaseUnknown(const ZEQBaseUnknown&) = delete;
  ZEQBaseUnknown& operator=(const ZEQBaseUnknown&) = delete;

  virtual ULONG AddRef();
  virtual ULONG Release();

  // Gives the interface with one reference added, or null and E_NOINTERFACE.
  virtual HRESULT QueryInterface(const IID& iIID, void** oObject);

  // The implementation object behind an interface; the object itself here.
  // No reference is added.
  virtual ZEQBaseUnknown* GetImpl(int iFlag = 0);

  static ZEQMetaClass* MetaObject();
  static const char* ClassName();
  virtual ZEQMetaClass* GetMetaObject() const;
  virtual const char* IsA() const;
  virtual int IsAKindOf(const char* iClassName) const;

  // Number of objects created and not yet destroyed in this process.
  static long LiveObjectCount();

 protected:
  virtual ~ZEQBaseUnknown();

  // For objects that live as long as the process (inert null objects): they
  // are not counted as live, so a count that starts at zero returns to zero.
  // Such an object must never be destroyed.
  void ExcludeFromLiveCount();

 private:
  ULONG _RefCount;
};

#endif
