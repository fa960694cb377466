// Replacement of the global operator new and delete: blocks come from
// malloc, and while counting is on their usable sizes are added to (and
// taken from) a live total. Kept in a file of its own, so that no inlined
// use of the replaced operators sits beside the calls to malloc and free.
#include <malloc.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "ZEQBenchSupport.h"

namespace {

// Both variables are shared by the allocation and release helpers below without synchronisation,
// so a measured stretch expects one allocating thread. A block allocated while counting is off but
// freed while it is on still lowers the total, which can therefore go negative.
bool g_Counting = false;
long g_LiveBytes = 0;

void* Allocate(std::size_t iSize) {
  // malloc(0) may return null, which operator new would take for exhausted memory and throw; one
  // byte gives an empty request a real block.
  void* block = std::malloc(iSize == 0 ? 1 : iSize);
  // The usable size is counted, not iSize, because Free gets only the pointer and must subtract
  // the same figure.
  if (block && g_Counting) g_LiveBytes += static_cast<long>(malloc_usable_size(block));
  return block;
}

void* AllocateAligned(std::size_t iSize, std::size_t iAlignment) {
  void* block = nullptr;
  // posix_memalign refuses an alignment below the size of a pointer: with 8-byte pointers, 4 is
  // raised to 8 and 64 stays 64.
  std::size_t alignment = iAlignment < sizeof(void*) ? sizeof(void*) : iAlignment;
  if (posix_memalign(&block, alignment, iSize == 0 ? 1 : iSize) != 0) return nullptr;
  if (g_Counting) g_LiveBytes += static_cast<long>(malloc_usable_size(block));
  return block;
}

void Free(void* iBlock) noexcept {
  if (!iBlock) return;
  // The size has to be read before free, while the block is still valid.
  if (g_Counting) g_LiveBytes -= static_cast<long>(malloc_usable_size(iBlock));
  std::free(iBlock);
}

}  // namespace

void* operator new(std::size_t iSize) {
  void* block = Allocate(iSize);
  if (!block) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t iSize) { return operator new(iSize); }
// Goes straight to Allocate, since a throw from a noexcept function would end the program; failure
// comes back as null.
void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept { return Allocate(iSize); }
void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept { return Allocate(iSize); }
void* operator new(std::size_t iSize, std::align_val_t iAlignment) {
  void* block = AllocateAligned(iSize, static_cast<std::size_t>(iAlignment));
  if (!block) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t iSize, std::align_val_t iAlignment) {
  return operator new(iSize, iAlignment);
}
void* operator new(std::size_t iSize, std::align_val_t iAlignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(iSize, static_cast<std::size_t>(iAlignment));
}
void* operator new[](std::size_t iSize, std::align_val_t iAlignment,
                     const std::nothrow_t&) noexcept {
  return AllocateAligned(iSize, static_cast<std::size_t>(iAlignment));
}
void operator delete(void* iBlock) noexcept { Free(iBlock); }
void operator delete[](void* iBlock) noexcept { Free(iBlock); }
void operator delete(void* iBlock, std::size_t) noexcept { Free(iBlock); }
void operator delete[](void* iBlock, std::size_t) noexcept { Free(iBlock); }
void operator delete(void* iBlock, const std::nothrow_t&) noexcept { Free(iBlock); }
void operator delete[](void* iBlock, const std::nothrow_t&) noexcept { Free(iBlock); }
// The alignment can be ignored because free also releases posix_memalign blocks.
void operator delete(void* iBlock, std::align_val_t) noexcept { Free(iBlock); }
void operator delete[](void* iBlock, std::align_val_t) noexcept { Free(iBlock); }
void operator delete(void* iBlock, std::size_t, std::align_val_t) noexcept { Free(iBlock); }
void operator delete[](void* iBlock, std::size_t, std::align_val_t) noexcept { Free(iBlock); }

namespace zeqbench {

// Switching does not reset the total, so callers compare two readings.
void HeapCounter::SetCounting(bool iOn) { g_Counting = iOn; }

long HeapCounter::LiveBytes() { return g_LiveBytes; }

}  // namespace zeqbench
