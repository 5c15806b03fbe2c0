// Components come from size-class slabs so that behaviours of one type lie
// next to each other in memory: the update pass walks them without a cache
// miss per object. Main thread only, like everything that creates components.
// Sanitizer builds use the global heap so that lifetime errors still show.
#pragma once

#include <cstddef>

namespace engine {

class ComponentPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size);
    /// Blocks handed out and not yet freed (for tests).
    static std::size_t LiveBlocks();
};

}  // namespace engine
