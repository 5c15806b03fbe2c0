// Components and behaviours. A component belongs to one object for its
// whole life. Behaviours add the enabled flag and the lifecycle calls.
//
// The lifecycle contract (run by World, see World.cpp):
//   Awake()      once, the first time the object is active in the hierarchy;
//                fields set by the scene or template are in place, other
//                objects of the same build exist but may not be awake yet.
//   OnEnable()   each time it becomes enabled and active in the hierarchy;
//                the first time right after Awake.
//   Start()      once, in the start phase of a frame, before its first
//                Update; never inside the call that activated it. Every
//                object of the build is awake by then.
//   Update()     each frame while enabled and active, after Start.
//   OnDisable()  on deactivation, disabling, or destruction while enabled.
//   OnDestroy()  once, when destroyed, only if Awake ran.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/ComponentPool.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Component;
// Routines and calls by name have headers of their own (engine/core/Routine.h, engine/core/Messages.h).
class Routine;
class MessageTable;
struct MessageArg;

/// A component class's number, handed out once per class the first time
/// the class is added or looked up. Lookups compare these numbers instead of
/// asking the language's run-time type information of every component.
using ComponentTypeId = std::uint32_t;

namespace detail {
ComponentTypeId NextComponentTypeId();

/// Whether the components of one concrete class are also of a looked-up
/// class (a base), per pair of class numbers: -1 until settled, then 0 or 1.
/// Settled once per pair from the first component of that class the lookup
/// meets; from then on the answer is one table read.
struct ComponentKinship {
    static inline std::vector<std::vector<std::int8_t>> table;
    static std::int8_t Known(ComponentTypeId concrete, ComponentTypeId query) {
        if (concrete >= table.size()) return -1;
        const auto& row = table[concrete];
        return query < row.size() ? row[query] : std::int8_t{-1};
    }
    static bool Settle(ComponentTypeId concrete, ComponentTypeId query, bool isA);
};
}  // namespace detail

template <class T>
ComponentTypeId ComponentTypeOf() {
    static const ComponentTypeId id = detail::NextComponentTypeId();
    return id;
}

class Component : public Object {
public:
    ~Component() override = default;

    // Pooled so that components of one type are laid out together (see ComponentPool.h).
    static void* operator new(std::size_t size) { return ComponentPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { ComponentPool::Free(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) {
        ::operator delete(block, size, align);
    }

    /// The object this component belongs to (valid for the component's life).
    GameObject& gameObject() const { return *owner_; }
    inline Transform& transform() const;  // defined with GameObject
    const std::string& name() const;

    template <class T>
    T* GetComponent() const;

    bool isDestroyed() const { return destroyed_; }
    /// The number of the component's own (most derived) class.
    ComponentTypeId typeId() const { return typeId_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool destroyed_ = false;
    bool isBehaviour_ = false;
    ComponentTypeId typeId_ = 0;
    std::int32_t listSlot_ = -1;  // place in the world's list of its class while its object is active
    std::uint64_t serial_ = 0;    // attach order, which is its order on the object
    friend class Behaviour;
};

namespace detail {
// Another class than the one looked up: a base of it or not, settled once per pair.
template <class T>
[[gnu::noinline]] T* ComponentCastToBase(Component* component, ComponentTypeId concrete, ComponentTypeId query) {
    std::int8_t known = ComponentKinship::Known(concrete, query);
    if (known < 0) known = ComponentKinship::Settle(concrete, query, dynamic_cast<T*>(component) != nullptr);
    return known ? static_cast<T*>(component) : nullptr;
}
}  // namespace detail

/// The component as a T, or nullptr when it is not one. The exact class is checked inline: the kit
/// casts every target it walks.
template <class T>
[[gnu::always_inline]] inline T* ComponentCast(Component* component) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(component);  // an interface outside the component tree
    } else {
        const ComponentTypeId query = ComponentTypeOf<T>();
        const ComponentTypeId concrete = component->typeId();
        if (concrete == query) return static_cast<T*>(component);
        return detail::ComponentCastToBase<T>(component, concrete, query);
    }
}

/// Identifies one running routine, for StopCoroutine.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }

    bool enabled() const { return enabled_; }
    /// Enabling runs OnEnable (and schedules Start), disabling runs OnDisable,
    /// when the object is active in the hierarchy.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnApplicationPause(bool paused) {}

    /// The methods and routines this behaviour answers to by name; none by default.
    virtual const MessageTable* Messages() const { return nullptr; }

    /// Starts a routine owned by this behaviour; it runs at once up to its
    /// first wait. Refused (with a warning) when the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    /// Starts the routine of that name from the message table.
    Coroutine StartCoroutine(std::string_view name);
    Coroutine StartCoroutine(std::string_view name, const MessageArg& arg);
    void StopCoroutine(Coroutine routine);
    /// Stops every routine started by that name.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    /// Calls the method of that name after `delay` scaled seconds.
    void Invoke(std::string_view name, double delay);
    void InvokeRepeating(std::string_view name, double delay, double rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable delivered and not yet undone
    bool wantsUpdate_ = false;
    std::int32_t updateSlot_ = -1;
};

/// True when T overrides Update, so only such behaviours join the update list.
template <class T>
constexpr bool OverridesUpdate = !std::is_same_v<decltype(&T::Update), decltype(&Behaviour::Update)>;

}  // namespace engine
