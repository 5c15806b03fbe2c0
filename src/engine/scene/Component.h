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

#include "engine/scene/ComponentPool.h"
#include "engine/runtime/Messages.h"
#include "engine/core/Object.h"
#include "engine/runtime/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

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
    Transform& transform() const;
    const std::string& name() const;

    template <class T>
    T* GetComponent() const;

    bool isDestroyed() const { return destroyed_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool destroyed_ = false;
    bool isBehaviour_ = false;
    friend class Behaviour;
};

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
    Coroutine StartCoroutine(std::string_view name, const MessageArg& arg = {});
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
