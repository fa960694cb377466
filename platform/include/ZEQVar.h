// Handles (the platform's "_var" types): a handle owns one reference to the
// object it designates and releases it when it lets go. A handle built from
// a raw pointer takes a reference of its own; Attach adopts one instead.
// Using a null handle through -> raises the platform's null-handle error
// (ZEQDWZAssert::SmartAbend) and yields the class's inert null object.
#ifndef ZEQ_VAR_H
#define ZEQ_VAR_H

#include <cstddef>
#include <utility>

#include "ZEQBaseUnknown.h"
#include "ZEQDWZAssert.h"

template <class T>
class ZEQVar {
 public:
  ZEQVar() = default;
  ZEQVar(T* iObject) : _pObject(iObject) {  // takes a reference of its own
    if (_pObject) _pObject->AddRef();
  }
  ZEQVar(const ZEQVar& iOther) : ZEQVar(iOther._pObject) {}
  ZEQVar(ZEQVar&& iOther) noexcept : _pObject(std::exchange(iOther._pObject, nullptr)) {}
  // A handle on the same object seen as another interface: null when the
  // object is not of class T.
  template <class U>
  explicit ZEQVar(const ZEQVar<U>& iOther) : ZEQVar(dynamic_cast<T*>(iOther.Get())) {}
  // Copy and swap, safe for self-assignment.
  ZEQVar& operator=(const ZEQVar& iOther) {  // NOLINT(bugprone-unhandled-self-assignment)
    ZEQVar copy(iOther);
    std::swap(_pObject, copy._pObject);
    return *this;
  }
  ZEQVar& operator=(ZEQVar&& iOther) noexcept {
    ZEQVar moved(std::move(iOther));
    std::swap(_pObject, moved._pObject);
    return *this;
  }
  ZEQVar& operator=(T* iObject) {
    ZEQVar copy(iObject);
    std::swap(_pObject, copy._pObject);
    return *this;
  }
  ~ZEQVar() {
    if (_pObject) _pObject->Release();
  }

  // Adopts iObject's reference (no AddRef).
  void Attach(T* iObject) {
    if (_pObject) _pObject->Release();
    _pObject = iObject;
  }
  // Gives up the reference to the caller.
  T* Detach() { return std::exchange(_pObject, nullptr); }

  T* Get() const { return _pObject; }
  operator T*() const { return _pObject; }
  T* operator->() const {
    if (!_pObject) {
      ZEQDWZAssert::SmartAbend();
      return &T::NullObject();
    }
    return _pObject;
  }
  explicit operator bool() const { return _pObject != nullptr; }
  bool operator!() const { return _pObject == nullptr; }

  // The implementation object behind the handle, without a reference.
  ZEQBaseUnknown* GetImpl(int iFlag = 0) const {
    return _pObject ? _pObject->GetImpl(iFlag) : nullptr;
  }

  friend bool operator==(const ZEQVar& iA, const ZEQVar& iB) { return iA._pObject == iB._pObject; }
  friend bool operator!=(const ZEQVar& iA, const ZEQVar& iB) { return iA._pObject != iB._pObject; }
  // Without these, `handle == nullptr` and `handle == pointer` are ambiguous
  // between the conversions both ways.
  friend bool operator==(const ZEQVar& iA, std::nullptr_t) { return iA._pObject == nullptr; }
  friend bool operator!=(const ZEQVar& iA, std::nullptr_t) { return iA._pObject != nullptr; }
  friend bool operator==(const ZEQVar& iA, T* iB) { return iA._pObject == iB; }
  friend bool operator!=(const ZEQVar& iA, T* iB) { return iA._pObject != iB; }

 private:
  T* _pObject = nullptr;
};

#endif
