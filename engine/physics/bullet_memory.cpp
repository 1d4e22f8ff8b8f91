#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace dovra {
namespace {

// Every block carries 16 bytes in front: a tag (marker and size class) and, like Bullet's own
// allocator, the pointer to free in the last 8 bytes, so a block made before installation
// is still released correctly.
constexpr uint64_t kMarker = 0x6b6f6f4c6c6c7542ull & ~0xffull;  // low byte: the class
constexpr size_t kHeader = 16;
constexpr size_t kGranule = 32;
constexpr size_t kClasses = 32;        // blocks up to 1 KiB are recycled
constexpr size_t kDirect = 0xff;       // larger or more strictly aligned: straight to the heap
constexpr size_t kMaxKept = 1 << 16;   // per class

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  std::mutex lock;
  FreeBlock* heads[kClasses] = {};
  size_t counts[kClasses] = {};
};

Lists& TheLists() {
  static Lists* lists = new Lists();  // never destroyed: Bullet may free blocks at exit
  return *lists;
}

std::atomic<uint64_t> heapAllocations{0};

void Tag(void* p, size_t cls, void* raw) {
  const uint64_t tag = kMarker | cls;
  std::memcpy(static_cast<char*>(p) - 16, &tag, 8);
  std::memcpy(static_cast<char*>(p) - 8, &raw, 8);
}

void* Allocate(size_t size, int alignment) {
  const size_t align = alignment > 0 ? static_cast<size_t>(alignment) : 16;
  if (align <= 16 && size <= kClasses * kGranule) {
    const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    Lists& lists = TheLists();
    {
      std::lock_guard<std::mutex> guard(lists.lock);
      if (FreeBlock* b = lists.heads[cls]) {
        lists.heads[cls] = b->next;
        --lists.counts[cls];
        return b;
      }
    }
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    void* raw = std::malloc(kHeader + (cls + 1) * kGranule);  // 16-byte aligned
    if (!raw) return nullptr;
    void* p = static_cast<char*>(raw) + kHeader;
    Tag(p, cls, raw);
    return p;
  }
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  void* raw = std::malloc(size + align + kHeader);
  if (!raw) return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(raw) + kHeader;
  void* p = reinterpret_cast<void*>((base + align - 1) & ~(uintptr_t(align) - 1));
  Tag(p, kDirect, raw);
  return p;
}

void Free(void* p) {
  if (!p) return;
  uint64_t tag = 0;
  void* raw = nullptr;
  std::memcpy(&tag, static_cast<char*>(p) - 16, 8);
  std::memcpy(&raw, static_cast<char*>(p) - 8, 8);
  const size_t cls = static_cast<size_t>(tag & 0xff);
  if ((tag & ~0xffull) == kMarker && cls < kClasses) {
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> guard(lists.lock);
    if (lists.counts[cls] < kMaxKept) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = lists.heads[cls];
      lists.heads[cls] = b;
      ++lists.counts[cls];
      return;
    }
  }
  std::free(raw);
}

}  // namespace

void InstallBulletMemory() {
  static const bool installed = (btAlignedAllocSetCustomAligned(Allocate, Free), true);
  (void)installed;
}

uint64_t BulletHeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }

}  // namespace dovra
