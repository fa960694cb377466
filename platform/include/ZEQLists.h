// The named list classes of the platform's foundation layer.
#ifndef ZEQ_LISTS_H
#define ZEQ_LISTS_H

#include "ZEQList.h"
#include "ZEQString.h"
#include "ZEQUnicodeString.h"

// Names concrete forms of the 1-based list templates; forward declarations suffice because the
// pointer lists store only addresses.
class ZEQBaseUnknown;
class ZEQPLMType;
class ZEQPLMAttribute;

class ZEQListValZEQString : public ZEQValList<ZEQString> {
 public:
  using ZEQValList<ZEQString>::ZEQValList;
};

class ZEQListValZEQUnicodeString : public ZEQValList<ZEQUnicodeString> {
 public:
  using ZEQValList<ZEQUnicodeString>::ZEQValList;
};

// The inherited int constructor reserves capacity only: ZEQRawCollint(5) starts with Size() 0, not
// one element 5.
class ZEQRawCollint : public ZEQValList<int> {
 public:
  using ZEQValList<int>::ZEQValList;
};

class ZEQRawCollPV : public ZEQPtrList<void> {
 public:
  using ZEQPtrList<void>::ZEQPtrList;
};

class ZEQListPtrZEQBaseUnknown : public ZEQPtrList<ZEQBaseUnknown> {
 public:
  using ZEQPtrList<ZEQBaseUnknown>::ZEQPtrList;
};

// Destroying or emptying the list releases nothing, so references carried by its entries, as from
// GetExtensions, must be released separately.
class ZEQListPtrZEQPLMType : public ZEQPtrList<ZEQPLMType> {
 public:
  using ZEQPtrList<ZEQPLMType>::ZEQPtrList;
};

class ZEQListPtrZEQPLMAttribute : public ZEQPtrList<ZEQPLMAttribute> {
 public:
  using ZEQPtrList<ZEQPLMAttribute>::ZEQPtrList;
};

#endif
