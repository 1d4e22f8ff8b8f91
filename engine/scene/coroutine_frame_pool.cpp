#include "engine/scene/coroutine_frame_pool.h"

#include <new>

namespace dovra::detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 16;  // frames up to 1 KiB are pooled
constexpr std::size_t kMaxKept = 4096;  // per class and thread

struct FreeBlock {
  FreeBlock* next;
};

// Plain data, so it stays usable while a thread ends (runtimes held in statics end their
// sequences after the thread's own objects are gone); what a list holds when its thread
// ends is not given back.
struct FramePool {
  FreeBlock* heads[kClasses];
  std::size_t counts[kClasses];
};

FramePool& Pool() {
  static thread_local FramePool pool{};
  return pool;
}

}  // namespace

void* AllocateCoroutineFrame(std::size_t size) {
  const std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (size == 0 || c >= kClasses) return ::operator new(size);
  FramePool& pool = Pool();
  if (FreeBlock* b = pool.heads[c]) {
    pool.heads[c] = b->next;
    --pool.counts[c];
    return b;
  }
  return ::operator new((c + 1) * kGranule);
}

void FreeCoroutineFrame(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = (size + kGranule - 1) / kGranule - 1;
  if (size == 0 || c >= kClasses) {
    ::operator delete(frame, size);
    return;
  }
  FramePool& pool = Pool();
  if (pool.counts[c] >= kMaxKept) {
    ::operator delete(frame, (c + 1) * kGranule);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  b->next = pool.heads[c];
  pool.heads[c] = b;
  ++pool.counts[c];
}

}  // namespace dovra::detail
