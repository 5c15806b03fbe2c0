// A scene object: name, tag, active flag, a transform and an ordered list
// of components. The world owns objects; an object owns its components.
// The transform's own members are in engine/scene/Transform.h.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class World;

class GameObject final : public Object {
public:
    /// Creates an object in the current world, under `parent` or as a root of
    /// the active scene. Inside a builder its lifecycle waits for the builder.
    static GameObject& Create(std::string name = "GameObject", GameObject* parent = nullptr);
    /// Only the world frees an object (at the end of the frame in which it was destroyed).
    ~GameObject() override;

    const std::string& name() const { return name_; }
    /// A new name changes the world's structure version (lookups by path key on it).
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    /// A traced object's activation changes are written to the trace (screens, dialogs, banners).
    void SetTraced(bool traced) { traced_ = traced; }
    bool traced() const { return traced_; }

    Transform& transform() const { return *transform_; }

    /// Adds a component; outside a builder, on an active object, its Awake
    /// and OnEnable run before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        T* component = new T(std::forward<Args>(args)...);
        component->typeId_ = ComponentTypeOf<T>();
        bool wantsUpdate = false;
        if constexpr (std::is_base_of_v<Behaviour, T>) wantsUpdate = OverridesUpdate<T>;
        Attach(component, wantsUpdate);
        return *component;
    }

    /// The first component of type T (build order), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (component->destroyed_) continue;
            if (auto* found = ComponentCast<T>(component)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_)
            if (!component->destroyed_)
                if (auto* typed = ComponentCast<T>(component)) found.push_back(typed);
        return found;
    }
    /// On this object or the nearest parent that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* object = this; object; object = object->parentObject())
            if (auto* found = object->GetComponent<T>()) return found;
        return nullptr;
    }
    /// On this object and its descendants, depth first in build order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(*this, includeInactive, found);
        return found;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    /// Every component, the transform first, in the order added (destroyed ones until the frame ends).
    const std::vector<Component*>& components() const { return components_; }
    /// The object of the transform's parent, or nullptr for a root.
    GameObject* parentObject() const;

    /// An active object by name, or by path ("Canvas/MainMenu"), or nullptr.
    static GameObject* Find(std::string_view nameOrPath);
    /// The first active object with that tag, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    explicit GameObject(World& world, std::string name);
    /// Takes over the component (freed here if attaching fails).
    void Attach(Component* component, bool wantsUpdate);

    /// Calls `visit` on this object and its descendants, depth first in build order,
    /// leaving out inactive ones unless asked to.
    void VisitInChildren(bool includeInactive, void (*visit)(const GameObject& object, void* context), void* context) const;
    template <class T>
    static void CollectInChildren(const GameObject& root, bool includeInactive, std::vector<T*>& found) {
        root.VisitInChildren(includeInactive, [](const GameObject& object, void* context) {
            auto& into = *static_cast<std::vector<T*>*>(context);
            for (Component* component : object.components_)
                if (!component->destroyed_)
                    if (auto* typed = ComponentCast<T>(component)) into.push_back(typed);
        }, &found);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool kept_ = false;          // survives scene loads
    bool traced_ = false;
    bool builtPending_ = false;  // created inside the running builder
    std::size_t ownedIndex_ = 0;  // slot in the world's list of owned objects
    std::uint32_t order_ = 0;     // place in the depth-first build order, as the world last numbered it
    Transform* transform_ = nullptr;
    std::vector<Component*> components_;  // owned
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

inline Transform& Component::transform() const { return owner_->transform(); }

/// Takes effect at once: lifecycle calls, lookups and Refs. Memory is freed
/// at the end of the frame, so callers still on the stack are safe.
void Destroy(GameObject& object);
void Destroy(Component& component);
inline void Destroy(GameObject* object) {
    if (object) Destroy(*object);
}
/// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
