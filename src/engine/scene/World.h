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

    /// While a builder runs, lifecycle calls wait; when the outermost one
    /// returns, Awake and OnEnable run in build order.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };
    bool building() const { return buildDepth_ > 0; }

    /// Frame step 5: pending Start calls, repeated until none is pending.
    void RunStartPhase();
    /// Frame step 6: Update of every live behaviour that has started, in build order.
    void RunUpdates();
    /// End of frame: frees destroyed objects and closes holes in the update list.
    void FreeDestroyed();
    /// OnApplicationPause to every live behaviour.
    void BroadcastApplicationPause(bool paused);

    std::size_t objectCount() const { return owned_.size(); }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;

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
