// Borrowed is a non-owning view of an object that something else keeps, such
// as the environment object a Tree owns: it adds and releases no reference
// and is valid only while the keeper lives.
#ifndef ZEQ_MODERN_BORROWED_H
#define ZEQ_MODERN_BORROWED_H

namespace zeqimm {

/// @brief Non-owning view of @p T; copyable, never releases.
template <class T>
class Borrowed {
 public:
  /// Views nothing.
  Borrowed() noexcept = default;
  /// Views @p iObject without taking a reference.
  explicit Borrowed(T* iObject) noexcept : _pObject(iObject) {}

  /// The object (null when none); no reference is added.
  T* Get() const noexcept { return _pObject; }
  /// The object; must not be null.
  T* operator->() const noexcept { return _pObject; }
  /// True when an object is viewed.
  explicit operator bool() const noexcept { return _pObject != nullptr; }

 private:
  T* _pObject = nullptr;
};

}  // namespace zeqimm

#endif
