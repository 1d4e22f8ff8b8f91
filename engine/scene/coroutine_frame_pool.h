#pragma once
// Storage for the frames of timed sequences. Pooled objects start a sequence every time they
// are revived (their timed return), so frames are kept on per-thread free lists by size class
// and reused instead of going back to the heap: after warm-up, starting a sequence allocates
// nothing.
#include <cstddef>

namespace dovra::detail {

void* AllocateCoroutineFrame(std::size_t size);
void FreeCoroutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace dovra::detail
