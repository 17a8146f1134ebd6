#include "app/platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace sys {

namespace {

// Huge pages come in 2 MiB; a block below a few of them gains nothing from them.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMappedFrom = 4 * kHugePage;

size_t MappedSize(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeBlock(size_t bytes) {
  if (bytes < kMappedFrom) return std::malloc(bytes == 0 ? 1 : bytes);
  const size_t size = MappedSize(bytes);
  if (size < bytes || size > SIZE_MAX - kHugePage) return nullptr;
  // One huge page more than needed, so that the block can start on a huge page's edge.
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(mapped, aligned - start);
  const size_t tail = kHugePage - (aligned - start);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the block works the same, page by page. Where the system
  // compacts memory for advised blocks a first touch may wait for that, and still a big picture
  // opened faster with the advice than without it (README.md).
  madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeLargeBlock(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kMappedFrom) {
    std::free(block);
    return;
  }
  munmap(block, MappedSize(bytes));
}

}  // namespace sys
