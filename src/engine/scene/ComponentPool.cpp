/*
 * Hands out component memory from 64 KiB slabs, one chain of slabs per block size, and takes freed
 * blocks back into a list for that size. Allocation tries the free list, then the unused tail of
 * the newest slab, then a new slab. Slabs are never returned, and requests of zero or over 512
 * bytes go to the global heap.
 */
#include "engine/scene/ComponentPool.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OUTPOST_POOL_DISABLED 1
#endif

namespace engine {
namespace {

constexpr std::size_t GRANULE = 16;
constexpr std::size_t MAX_POOLED = 512;
constexpr std::size_t SLAB_BYTES = 64 * 1024;
constexpr std::size_t CLASSES = MAX_POOLED / GRANULE;

// The link lies inside the freed block itself, so the list needs no memory of its own; a 16-byte
// granule has room for it.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;  // unused tail of the newest slab
    char* end = nullptr;
};

struct Pool {
    std::array<SizeClass, CLASSES> classes{};
    std::vector<std::unique_ptr<char[]>> slabs;
    std::size_t live = 0;
};

Pool& ThePool() {
    // Never destroyed: components of static lifetime may be freed after main.
    static Pool* pool = new Pool();
    return *pool;
}

}  // namespace

void* ComponentPool::Allocate(std::size_t size) {
#ifdef OUTPOST_POOL_DISABLED
    return ::operator new(size);
#else
    if (size == 0 || size > MAX_POOLED) return ::operator new(size);
    Pool& pool = ThePool();
    // Size 40 gives index 39 / 16 = 2 and a block of 48 bytes; sizes 33 to 48 share that class.
    SizeClass& sizeClass = pool.classes[(size - 1) / GRANULE];
    const std::size_t blockSize = ((size + GRANULE - 1) / GRANULE) * GRANULE;
    ++pool.live;
    if (FreeBlock* block = sizeClass.free) {
        sizeClass.free = block->next;
        return block;
    }
    // With 48-byte blocks a slab holds 1365 and leaves 16 bytes, too few for another, so a new
    // slab starts.
    if (!sizeClass.cursor || blockSize > static_cast<std::size_t>(sizeClass.end - sizeClass.cursor)) {
        pool.slabs.push_back(std::make_unique<char[]>(SLAB_BYTES));
        sizeClass.cursor = pool.slabs.back().get();
        sizeClass.end = sizeClass.cursor + SLAB_BYTES;
    }
    void* block = sizeClass.cursor;
    sizeClass.cursor += blockSize;
    return block;
#endif
}

void ComponentPool::Free(void* block, std::size_t size) {
#ifdef OUTPOST_POOL_DISABLED
    ::operator delete(block);
#else
    if (!block) return;
    // Must match the test in Allocate, and the size must be the one allocated with, or a block
    // would go back to the wrong place.
    if (size == 0 || size > MAX_POOLED) {
        ::operator delete(block);
        return;
    }
    Pool& pool = ThePool();
    SizeClass& sizeClass = pool.classes[(size - 1) / GRANULE];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = sizeClass.free;
    // The block freed last is reused first.
    sizeClass.free = freed;
    --pool.live;
#endif
}

std::size_t ComponentPool::LiveBlocks() {
#ifdef OUTPOST_POOL_DISABLED
    return 0;
#else
    return ThePool().live;
#endif
}

}  // namespace engine
