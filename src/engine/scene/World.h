// The world owns every object, runs the lifecycle contract of Component.h,
// keeps the update list and frees destroyed objects at the end of a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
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
    void ForEachActive(const std::function<bool(GameObject&)>& visit) const;

    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachActive([&](GameObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        ForEachActive([&](GameObject& object) {
            for (T* component : object.GetComponents<T>()) found.push_back(component);
            return true;
        });
        return found;
    }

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

    void Attached(GameObject& object, Behaviour* behaviour, bool wantsUpdate);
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
};

}  // namespace engine
