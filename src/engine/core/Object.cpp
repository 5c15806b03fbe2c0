/*
 * Hands out and retires the slots behind handles, reusing the most recently freed slot first.
 */
#include "engine/core/Object.h"

namespace engine {

Handle ObjectRegistry::Register(Object* object) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // Slot 0 exists from the start, so the first index given here is 1.
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(detail::ObjectSlot{});
    }
    slots_[index].object = object;
    return Handle{index, slots_[index].generation};
}

void ObjectRegistry::Invalidate(Handle handle) {
    if (handle.index == 0 || handle.index >= slots_.size()) return;
    detail::ObjectSlot& slot = slots_[handle.index];
    // A stale handle stops here, so a slot cannot enter the free list twice: once {5, 1} is
    // invalidated, slot 5 has generation 2 and a repeat no longer matches.
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    // Generation 0 is skipped so that a zeroed handle never matches a slot.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(handle.index);
}

}  // namespace engine
