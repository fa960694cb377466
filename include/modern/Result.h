// Result holds either the value of a call of the modern layer or the Error
// that says what failed; nothing is thrown. It owns its value.
#ifndef ZEQ_MODERN_RESULT_H
#define ZEQ_MODERN_RESULT_H

#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>

#include "modern/Error.h"

namespace zeqimm {

/// @brief The value of a call, or the Error of its failure.
///
/// Reading the value of a failed result (or the error of a successful one)
/// is a programming fault: the process stops at once (std::abort) rather
/// than read what is not there.
template <class T>
class [[nodiscard]] Result {
 public:
  /// A successful result holding @p iValue.
  Result(T iValue) noexcept(
      std::is_nothrow_move_constructible_v<T>)  // NOLINT(google-explicit-constructor)
      : _Value(std::move(iValue)) {}
  /// A failed result.
  Result(Error iError) noexcept : _Error(iError) {}  // NOLINT(google-explicit-constructor)

  /// True when the result holds a value.
  bool ok() const noexcept { return _Value.has_value(); }
  /// As ok().
  explicit operator bool() const noexcept { return ok(); }

  /// The value; the result must be ok().
  T& value() & noexcept { return Checked(), *_Value; }
  /// The value; the result must be ok().
  const T& value() const& noexcept { return Checked(), *_Value; }
  /// The value, moved out; the result must be ok().
  T&& value() && noexcept { return Checked(), std::move(*_Value); }
  /// The value's members; the result must be ok().
  T* operator->() noexcept { return &value(); }
  /// The value's members; the result must be ok().
  const T* operator->() const noexcept { return &value(); }
  /// The value, or @p iFallback when the call failed.
  T value_or(T iFallback) const& { return ok() ? *_Value : std::move(iFallback); }
  /// The value moved out, or @p iFallback when the call failed.
  T value_or(T iFallback) && { return ok() ? std::move(*_Value) : std::move(iFallback); }

  /// The error; the result must not be ok().
  const Error& error() const noexcept {
    if (ok()) std::abort();
    return _Error;
  }

 private:
  void Checked() const noexcept {
    if (!ok()) std::abort();
  }

  std::optional<T> _Value;
  Error _Error{};
};

/// @brief What a selection did: `S_OK` moved the cursor, `S_FALSE` found it
/// there already. Both are successes.
enum class Selection {
  Changed,   ///< the cursor moved (`S_OK`)
  Unchanged  ///< already selected (`S_FALSE`)
};

}  // namespace zeqimm

#endif
