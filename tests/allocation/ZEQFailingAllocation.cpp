#include "ZEQFailingAllocation.h"

#include <cstddef>
#include <new>

namespace {

bool g_Counting = false;
long g_Allocations = 0;
long g_FailAt = 0;

void* Allocate(std::size_t iSize, bool iArray) noexcept {
  if (g_Counting && ++g_Allocations == g_FailAt) return nullptr;
  // Through the ordinary operator new, so that the matching delete (and a
  // sanitizer's pairing check) sees the allocation it expects.
  try {
    return iArray ? ::operator new[](iSize) : ::operator new(iSize);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  return Allocate(iSize, false);
}

void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
  return Allocate(iSize, true);
}

namespace zeqtest {

void FailingAllocation::Start(long iFailAt) {
  g_Allocations = 0;
  g_FailAt = iFailAt;
  g_Counting = true;
}

long FailingAllocation::Stop() {
  g_Counting = false;
  return g_Allocations;
}

}  // namespace zeqtest
