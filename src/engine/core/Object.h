// Base of everything a scene holds (objects and components) and the handle
// table behind weak references. Handles are an index plus a generation: a
// destroyed object's slot gets a new generation, so old handles resolve to null.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Index 0 is never handed out, so a default handle is null.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(Handle, Handle) = default;
};

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
}  // namespace detail

/// Process-wide table of live objects; main thread only.
class ObjectRegistry {
public:
    static Handle Register(Object* object);
    /// From now on the handle resolves to null; the slot may be reused.
    static void Invalidate(Handle handle);

    static Object* Resolve(Handle handle) {
        if (handle.index >= slots_.size()) return nullptr;
        const detail::ObjectSlot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }

private:
    static inline std::vector<detail::ObjectSlot> slots_{detail::ObjectSlot{}};
    static inline std::vector<std::uint32_t> freeSlots_;
};

class Object {
public:
    Object() : handle_(ObjectRegistry::Register(this)) {}
    virtual ~Object() { Unregister(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    /// False once destroyed: weak references and lookups no longer see it.
    bool IsAlive() const { return handle_.index != 0; }

protected:
    /// Called once when the engine destroys the object; memory goes later.
    void Unregister() {
        if (handle_.index != 0) ObjectRegistry::Invalidate(handle_);
        handle_ = {};
    }
    friend class World;

private:
    Handle handle_;
};

}  // namespace engine
