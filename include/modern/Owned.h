// Owned is the move-only owner of one reference to a reference-counted object
// of the platform or the library (the environment object, PLM types and
// attributes, dictionary types, adapter views): it releases that reference
// exactly once, when it is destroyed, reset or assigned over.
#ifndef ZEQ_MODERN_OWNED_H
#define ZEQ_MODERN_OWNED_H

#include <utility>

namespace zeqimm {

/// @brief Move-only owner of one reference to @p T (a ZEQBaseUnknown).
template <class T>
class Owned {
 public:
  /// Owns nothing.
  Owned() noexcept = default;
  /// Takes over the reference the caller holds on @p iObject (no AddRef);
  /// null owns nothing.
  static Owned Adopt(T* iObject) noexcept {
    Owned owned;
    owned._pObject = iObject;
    return owned;
  }
  /// The reference moves; @p iOther owns nothing afterwards.
  Owned(Owned&& iOther) noexcept : _pObject(std::exchange(iOther._pObject, nullptr)) {}
  /// Releases what this owned, then takes over @p iOther's reference.
  Owned& operator=(Owned&& iOther) noexcept {
    Owned moved(std::move(iOther));
    std::swap(_pObject, moved._pObject);
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  /// Releases the reference.
  ~Owned() { Reset(); }

  /// Releases the reference now; owns nothing afterwards.
  void Reset() noexcept {
    if (T* object = std::exchange(_pObject, nullptr)) object->Release();
  }
  /// Gives the reference up to the caller, who must release it.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(_pObject, nullptr); }

  /// The object, still owned here (null when none).
  T* Get() const noexcept { return _pObject; }
  /// The object; must not be null.
  T* operator->() const noexcept { return _pObject; }
  /// True when an object is owned.
  explicit operator bool() const noexcept { return _pObject != nullptr; }

 private:
  T* _pObject = nullptr;
};

}  // namespace zeqimm

#endif
