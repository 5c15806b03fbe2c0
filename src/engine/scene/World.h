// The world owns every object, runs the lifecycle contract of Component.h,
// keeps the update list and frees destroyed objects at the end of a frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/core/Ref.h"

namespace engine {

class Scheduler;
class World;

/// The running engine's world (what the static forms of Objects.h act on).
World& CurrentWorld();

/// Builds an object tree the way a template does: lifecycle calls wait until
/// `builder` returns, then Awake and OnEnable run in build order.
GameObject& Build(const std::function<GameObject&(GameObject* parent)>& builder, GameObject* parent = nullptr);
/// Runs `builder` with lifecycle calls deferred in the same way (a builder that makes several trees).
void Build(const std::function<void()>& builder);

/// A world in one of its structures: what a cache of lookups was made for. Two marks are equal
/// while the world is the same and its structure has not changed between them.
struct StructureMark {
    const World* world = nullptr;
    std::uint64_t version = 0;
    friend bool operator==(const StructureMark&, const StructureMark&) = default;
};

class World {
public:
    explicit World(Scheduler& scheduler);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject& CreateObject(std::string name, GameObject* parent);

    /// Takes effect at once: lifecycle calls, lookups and Refs. Memory is
    /// freed at the end of the frame, so callers still on the stack are safe.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// Destroys every root object that is not kept (a scene load).
    void DestroySceneObjects();

    const std::vector<GameObject*>& roots() const { return roots_; }
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    /// Every object active in the hierarchy, depth first in build order; stop by returning false.
    template <class Visit>
    void ForEachActive(Visit&& visit) const {
        for (GameObject* root : roots_)
            if (!Walk(*root, visit)) return;
    }

    /// The first component of type T on an active object, in build order
    /// (depth first, components in order). Costs what the class has live, not the scene.
    template <class T>
    T* FindObjectOfType() const {
        if constexpr (!std::is_base_of_v<Component, T>) {
            T* found = nullptr;
            ForEachActive([&](GameObject& object) {
                found = object.GetComponent<T>();
                return found == nullptr;
            });
            return found;
        } else {
            Component* first = nullptr;
            ForEachListed<T>([&](Component* component) {
                if (!first || Earlier(*component, *first)) first = component;
            });
            return static_cast<T*>(first);
        }
    }
    /// Every component of type T on an active object, in build order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        if constexpr (!std::is_base_of_v<Component, T>) {
            ForEachActive([&](GameObject& object) {
                for (T* component : object.GetComponents<T>()) found.push_back(component);
                return true;
            });
        } else {
            std::vector<Component*> listed;
            ForEachListed<T>([&](Component* component) { listed.push_back(component); });
            if (listed.size() > 1) {
                EnsureOrder();
                std::sort(listed.begin(), listed.end(), [](const Component* a, const Component* b) { return OrderedBefore(*a, *b); });
            }
            found.reserve(listed.size());
            for (Component* component : listed) found.push_back(static_cast<T*>(component));
        }
        return found;
    }

    /// Changes whenever an object is created or destroyed, a component is
    /// added or destroyed, a behaviour is enabled or disabled, or an object's
    /// active state, parent or name changes: what caches of lookups key on.
    /// Its values are drawn from one count for all worlds, so a world made
    /// where a destroyed one stood never repeats a value of the old one.
    std::uint64_t structureVersion() const { return structureVersion_; }
    StructureMark structureMark() const { return {this, structureVersion_}; }

    bool building() const { return buildDepth_ > 0; }
    std::size_t objectCount() const { return owned_.size(); }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    // The frame steps and build scopes, reached only through engine/internal/WorldFrame.h.
    friend class WorldFrame;

    void RunStartPhase();
    void RunUpdates();
    void FreeDestroyed();
    void BroadcastApplicationPause(bool paused);
    void BeginBuild() { ++buildDepth_; }
    void EndBuildScope();

    void Attached(GameObject& object, Component& component, Behaviour* behaviour, bool wantsUpdate);
    void StructureChanged() { structureVersion_ = NextStructureVersion(); }
    void OrderChanged() {
        ++orderVersion_;
        StructureChanged();
    }
    static std::uint64_t NextStructureVersion();
    void List(Component& component);
    void Unlist(Component& component);
    /// Lists or unlists the components of the object and of its active descendants.
    void SetListed(GameObject& object, bool listed);
    template <class T, class Each>
    void ForEachListed(Each&& each) const {
        for (const auto& members : listed_) {
            if (members.empty() || !ComponentCast<T>(members.front())) continue;
            for (Component* component : members) each(component);
        }
    }
    /// Numbers the objects depth first in build order when the hierarchy changed since the last time.
    void EnsureOrder() const;
    static bool OrderedBefore(const Component& a, const Component& b) {
        const std::uint32_t orderA = a.owner_->order_;
        const std::uint32_t orderB = b.owner_->order_;
        return orderA != orderB ? orderA < orderB : a.serial_ < b.serial_;
    }
    bool Earlier(const Component& a, const Component& b) const {
        EnsureOrder();
        return OrderedBefore(a, b);
    }
    template <class Visit>
    static bool Walk(GameObject& object, Visit& visit) {
        if (!object.activeSelf_) return true;
        if (!visit(object)) return false;
        for (Transform* child : object.transform_->children_)
            if (!Walk(child->gameObject(), visit)) return false;
        return true;
    }
    void ActiveChanged(GameObject& object, bool nowActive);
    void EnabledChanged(Behaviour& behaviour);
    void Activate(GameObject& object);
    /// False when the walk must stop (the behaviour's object was destroyed or deactivated meanwhile).
    bool ActivateBehaviour(Behaviour& behaviour);
    void Deactivate(GameObject& object);
    void DisableBehaviour(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);
    void Detach(GameObject& object);
    void AttachAsRoot(GameObject& object);
    void Release(GameObject& object);
    void LeaveUpdateList(Behaviour& behaviour);
    void EndBuild();

    Scheduler& scheduler_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<std::unique_ptr<GameObject>> destroyedObjects_;
    std::vector<Ref<GameObject>> componentSweep_;  // objects that lost a component this frame
    std::vector<Behaviour*> updateList_;
    std::size_t updateHoles_ = 0;
    std::vector<Ref<Behaviour>> startQueue_;
    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> builtObjects_;  // created or activated while building
    // Per component class (by ComponentTypeId): its components on objects active in the hierarchy, in no order.
    std::vector<std::vector<Component*>> listed_;
    std::uint64_t serial_ = 0;
    std::uint64_t structureVersion_ = NextStructureVersion();
    std::uint64_t orderVersion_ = 1;
    mutable std::uint64_t orderedAt_ = 0;
};

}  // namespace engine
