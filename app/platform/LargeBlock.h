// Memory for one large block of objects, such as a big picture's cells. The first touch of
// fresh memory costs a page fault a page; a block of a hundred megabytes makes tens of
// thousands of them, so a large block is asked for in huge pages where the system offers them.
#pragma once

#include <cstddef>

namespace sys {

// At least `bytes` of memory aligned for any object, or null when there is none.
void* AllocateLargeBlock(size_t bytes);
// Gives back a block from AllocateLargeBlock with the same size; null is ignored.
void FreeLargeBlock(void* block, size_t bytes);

}  // namespace sys
