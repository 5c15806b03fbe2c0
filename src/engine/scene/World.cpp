// The lifecycle walker. Every call into game code goes through Guarded, and
// after each call the walker checks that what it is walking still exists
// and is still active before it goes on (the call may have destroyed or
// deactivated it).
#include "engine/scene/World.h"


#include <algorithm>
#include <atomic>

#include "engine/core/Debug.h"
#include "engine/core/Guard.h"
#include "engine/core/Services.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Empty segments are dropped, so "/Panel//Button" gives "Panel" and "Button". The parts are views
// into `path` and hold only as long as its text does.
void SplitPath(std::string_view path, std::vector<std::string_view>& parts) {
    while (!path.empty()) {
        const auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
}

// Lists an object before its children, inactive ones included.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

World::World(Scheduler& scheduler) : scheduler_(scheduler) {}

// Only the uniqueness of each number matters, so relaxed ordering is enough. Counting starts at 1,
// so no world's version equals the 0 of a default StructureMark.
std::uint64_t World::NextStructureVersion() {
    static std::atomic<std::uint64_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

World::~World() {
    // Objects get their OnDisable / OnDestroy on shutdown too.
    const auto roots = roots_;
    // The loop runs over a copy because Destroy takes each root out of `roots_`. An OnDestroy may
    // also destroy a later root; its memory stays in `destroyedObjects_`, so its flag can still be
    // read here.
    for (GameObject* root : roots)
        if (!root->destroyed_) Destroy(*root);
    FreeDestroyed();
}

// Links the new object and its transform by hand instead of going through Attached: a transform is
// no behaviour, so there is nothing to wake yet.
GameObject& World::CreateObject(std::string name, GameObject* parent) {
    owned_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& object = *owned_.back();
    // Release finds the owning slot through this index without a search, so whatever moves an
    // entry of `owned_` must update it.
    object.ownedIndex_ = owned_.size() - 1;
    auto* transform = new Transform();
    try {
        // If the push throws, nothing owns the transform yet, hence the delete in the handler.
        object.components_.push_back(transform);  // owned by the object from here on
    } catch (...) {
        delete transform;
        throw;
    }
    object.transform_ = transform;
    transform->owner_ = &object;
    transform->typeId_ = ComponentTypeOf<Transform>();
    transform->serial_ = ++serial_;
    // A parent that is already destroyed counts as none, and the object becomes a root.
    if (parent && !parent->destroyed_) {
        object.transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(object.transform_);
    } else {
        roots_.push_back(&object);
    }
    OrderChanged();
    // Needs the type id and the parent link set above: the first picks the list, the second
    // decides whether the object is active.
    if (object.activeInHierarchy()) List(*object.transform_);
    if (building()) {
        object.builtPending_ = true;
        builtObjects_.emplace_back(&object);
    }
    return object;
}

void World::Attached(GameObject& object, Component& component, Behaviour* behaviour, bool wantsUpdate) {
    // Serials grow with every component made, which lets OrderedBefore put components of one
    // object in the order they were added.
    component.serial_ = ++serial_;
    StructureChanged();
    if (!object.destroyed_ && object.activeInHierarchy()) List(component);
    if (!behaviour) return;
    // Must be set before ActivateBehaviour, which reads it only once, on the first activation.
    behaviour->wantsUpdate_ = wantsUpdate;
    if (!object.activeInHierarchy()) return;
    if (building()) {
        // The same object may be queued several times during a build. Repeats do no harm, as
        // ActivateBehaviour passes over behaviours that are already awake and live.
        builtObjects_.emplace_back(&object);
        return;
    }
    ActivateBehaviour(*behaviour);
}

void World::EndBuildScope() {
    // Only the outermost scope ends the build. The depth is already 0 when EndBuild runs, so
    // building() is false and ActivateBehaviour really makes its calls.
    if (--buildDepth_ == 0) EndBuild();
}

World& CurrentWorld() { return Service<World>::Get(); }

void World::EndBuild() {
    // Taken out of the member first, so that a build scope opened by an Awake during the walk
    // gathers a list of its own.
    auto built = std::move(builtObjects_);
    builtObjects_.clear();
    // An object whose parent was built too is reached through that parent,
    // so the walk visits parents before children, components in order.
    for (auto& ref : built) {
        GameObject* object = ref.get();
        if (!object || !object->activeInHierarchy()) continue;
        Transform* parent = object->transform_->parent_;
        // With Panel and its child Button made in one build, Button's entry is skipped here and
        // Activate(Panel) reaches it after Panel's own components.
        if (parent && parent->gameObject().builtPending_) continue;
        Activate(*object);
    }
    // Cleared only after the whole walk, since later entries still look at their parent's flag.
    for (auto& ref : built)
        if (GameObject* object = ref.get()) object->builtPending_ = false;
}

void World::Activate(GameObject& object) {
    Ref<GameObject> self(&object);
    // Goes by index and reads the size anew each time, because an Awake may add components and so
    // move the vector's storage.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* component = object.components_[i];
        if (component->destroyed_ || !component->isBehaviour_) continue;
        if (!ActivateBehaviour(static_cast<Behaviour&>(*component))) return;
        if (!self || !object.activeInHierarchy()) return;
    }
    // The children are copied as Refs because game code may reorder, move or destroy them while
    // the walk is under way.
    std::vector<Ref<GameObject>> children;
    children.reserve(object.transform_->children_.size());
    for (Transform* child : object.transform_->children_) children.emplace_back(&child->gameObject());
    for (auto& ref : children) {
        GameObject* child = ref.get();
        if (!child || child->transform_->parent_ != object.transform_ || !child->activeInHierarchy()) continue;
        Activate(*child);
        if (!self || !object.activeInHierarchy()) return;
    }
}

// Runs Awake once in a behaviour's life and OnEnable each time it goes from not live to live.
bool World::ActivateBehaviour(Behaviour& behaviour) {
    if (building()) return true;
    Ref<Behaviour> self(&behaviour);
    GameObject& object = behaviour.gameObject();
    if (!behaviour.awoken_) {
        // Set before the call, so an activation that Awake itself sets off does not run Awake
        // again.
        behaviour.awoken_ = true;
        // Joining the update list on first activation makes the update order
        // the build order: parents before children, components in order.
        if (behaviour.wantsUpdate_) {
            behaviour.updateSlot_ = static_cast<std::int32_t>(updateList_.size());
            updateList_.push_back(&behaviour);
        }
        Guarded([&] { behaviour.Awake(); });
        if (!self || !object.activeInHierarchy()) return false;
    }
    // `enabled_` is read after Awake, so a behaviour that disables itself there gets no OnEnable
    // and is not queued for Start.
    if (behaviour.enabled_ && !behaviour.live_) {
        behaviour.live_ = true;
        QueueStart(behaviour);
        Guarded([&] { behaviour.OnEnable(); });
        if (!self || !object.activeInHierarchy()) return false;
    }
    return true;
}

void World::QueueStart(Behaviour& behaviour) {
    // Start runs at most once, and a behaviour switched off and on again before the start phase
    // keeps its single entry.
    if (behaviour.started_ || behaviour.startQueued_) return;
    behaviour.startQueued_ = true;
    startQueue_.emplace_back(&behaviour);
}

void World::Deactivate(GameObject& object) {
    // Routines stop with their object, whether or not the behaviour was enabled.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* component = object.components_[i];
        if (component->destroyed_ || !component->isBehaviour_) continue;
        auto& behaviour = static_cast<Behaviour&>(*component);
        scheduler_.StopAll(behaviour);
        DisableBehaviour(behaviour);
    }
    std::vector<Ref<GameObject>> children;
    for (Transform* child : object.transform_->children_) children.emplace_back(&child->gameObject());
    for (auto& ref : children) {
        GameObject* child = ref.get();
        // A child switched off by itself was inactive before this change, so its subtree has
        // nothing to stop.
        if (!child || !child->activeSelf_) continue;
        Deactivate(*child);
    }
}

void World::DisableBehaviour(Behaviour& behaviour) {
    if (!behaviour.live_) return;
    // Cleared before the call, so each OnEnable is answered by at most one OnDisable even if
    // OnDisable disables the behaviour again.
    behaviour.live_ = false;
    Guarded([&] { behaviour.OnDisable(); });
}

// A slot below 0 means not listed, which makes repeated List and Unlist calls harmless.
void World::List(Component& component) {
    if (component.listSlot_ >= 0 || component.destroyed_) return;
    if (component.typeId_ >= listed_.size()) listed_.resize(component.typeId_ + 1);
    auto& members = listed_[component.typeId_];
    component.listSlot_ = static_cast<std::int32_t>(members.size());
    members.push_back(&component);
}

void World::Unlist(Component& component) {
    if (component.listSlot_ < 0) return;
    auto& members = listed_[component.typeId_];
    const auto slot = static_cast<std::size_t>(component.listSlot_);
    // The last member fills the gap: removing slot 1 of 4 moves the member at 3 to 1. This loses
    // the order, which the lookups restore from `order_` and `serial_`.
    members[slot] = members.back();
    members[slot]->listSlot_ = static_cast<std::int32_t>(slot);
    members.pop_back();
    // Must follow the slot update above: when the component is itself the last member, that line
    // has just written its old slot back.
    component.listSlot_ = -1;
}

void World::SetListed(GameObject& object, bool listed) {
    for (auto& component : object.components_) {
        if (listed) List(*component);
        else Unlist(*component);
    }
    for (Transform* child : object.transform_->children_)
        if (child->gameObject().activeSelf_) SetListed(child->gameObject(), listed);
}

void World::EnsureOrder() const {
    if (orderedAt_ == orderVersion_) return;
    std::uint32_t next = 0;
    // A stack popped from the back, so roots and children go in reversed. With roots A (children
    // C, D) and B, the numbers are A 0, C 1, D 2, B 3. Inactive objects are numbered too.
    std::vector<GameObject*> pending(roots_.rbegin(), roots_.rend());
    while (!pending.empty()) {
        GameObject* object = pending.back();
        pending.pop_back();
        object->order_ = next++;
        const auto& children = object->transform_->children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&(*it)->gameObject());
    }
    orderedAt_ = orderVersion_;
}

void World::ActiveChanged(GameObject& object, bool nowActive) {
    // Lookups see the change at once, before any game code runs.
    SetListed(object, nowActive);
    if (nowActive) {
        if (building()) {
            // Activation waits for the end of the build, and EndBuild skips the object if it is
            // inactive again by then.
            builtObjects_.emplace_back(&object);
            return;
        }
        Activate(object);
    } else {
        Deactivate(object);
    }
}

void World::EnabledChanged(Behaviour& behaviour) {
    StructureChanged();
    // On an inactive object only the flag changes; Activate reads it once the object becomes
    // active.
    if (behaviour.destroyed_ || !behaviour.gameObject().activeInHierarchy()) return;
    if (behaviour.enabled_) {
        if (building() && !behaviour.awoken_) return;
        ActivateBehaviour(behaviour);
    } else {
        DisableBehaviour(behaviour);
    }
}

// Leaves the object neither a child nor a root. Erasing keeps the order of the remaining siblings,
// on which the build order rests.
void World::Detach(GameObject& object) {
    OrderChanged();
    if (Transform* parent = object.transform_->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), object.transform_));
        object.transform_->parent_ = nullptr;
        object.transform_->ParentChanged();
    } else {
        auto it = std::find(roots_.begin(), roots_.end(), &object);
        if (it != roots_.end()) roots_.erase(it);
    }
}

void World::AttachAsRoot(GameObject& object) {
    OrderChanged();
    roots_.push_back(&object);
}

void World::LeaveUpdateList(Behaviour& behaviour) {
    if (behaviour.updateSlot_ < 0) return;
    // The slot is emptied, not erased, because RunUpdates may be walking the list by index and
    // erasing would shift the behaviours behind it.
    updateList_[static_cast<std::size_t>(behaviour.updateSlot_)] = nullptr;
    behaviour.updateSlot_ = -1;
    ++updateHoles_;
}

void World::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // Gone from lookups and Refs at once, before any game code runs.
    Detach(object);
    // The whole subtree is marked and unlisted before the first OnDisable, so no hook can look up
    // a member that is about to go.
    for (GameObject* member : subtree) {
        member->destroyed_ = true;
        member->Unregister();
        for (auto& component : member->components_) {
            component->Unregister();
            Unlist(*component);
            if (component->isBehaviour_) {
                auto& behaviour = static_cast<Behaviour&>(*component);
                LeaveUpdateList(behaviour);
                scheduler_.OwnerGone(behaviour);
            }
        }
    }
    for (GameObject* member : subtree)
        for (std::size_t i = 0; i < member->components_.size(); ++i)
            if (member->components_[i]->isBehaviour_)
                DisableBehaviour(static_cast<Behaviour&>(*member->components_[i]));
    // A separate pass, so every OnDisable in the subtree comes before the first OnDestroy. A
    // component already destroyed by a hook is skipped, and one that never had Awake gets no
    // OnDestroy.
    for (GameObject* member : subtree) {
        for (std::size_t i = 0; i < member->components_.size(); ++i) {
            Component& component = *member->components_[i];
            if (!component.isBehaviour_ || component.destroyed_) continue;
            auto& behaviour = static_cast<Behaviour&>(component);
            component.destroyed_ = true;
            if (behaviour.awoken_) Guarded([&] { behaviour.OnDestroy(); });
        }
    }
    Release(object);
}

void World::Release(GameObject& object) {
    for (Transform* child : object.transform_->children_) Release(child->gameObject());
    for (auto& component : object.components_) component->destroyed_ = true;
    // Read only after the children are released: their removals may have moved this object to
    // another slot.
    const std::size_t index = object.ownedIndex_;
    destroyedObjects_.push_back(std::move(owned_[index]));
    // The last entry fills the gap and learns its new index; when the object is itself the last,
    // there is nothing to move.
    if (index + 1 != owned_.size()) {
        owned_[index] = std::move(owned_.back());
        owned_[index]->ownedIndex_ = index;
    }
    owned_.pop_back();
}

void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    if (&component == component.owner_->transform_) {
        Debug::LogError("Destroying the transform component is not permitted; destroy its object instead");
        return;
    }
    component.Unregister();
    Unlist(component);
    StructureChanged();
    component.destroyed_ = true;
    // The component stays allocated until FreeDestroyed sweeps its object, so the hooks below, and
    // callers inside its methods, still have a valid `this`.
    componentSweep_.emplace_back(component.owner_);
    if (!component.isBehaviour_) return;
    auto& behaviour = static_cast<Behaviour&>(component);
    LeaveUpdateList(behaviour);
    scheduler_.OwnerGone(behaviour);
    DisableBehaviour(behaviour);
    if (behaviour.awoken_) Guarded([&] { behaviour.OnDestroy(); });
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.transform_->parent_) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    // Set on roots only, as DestroySceneObjects looks at nothing but the roots' flags.
    object.kept_ = true;
}

void World::DestroySceneObjects() {
    const auto roots = roots_;
    for (GameObject* root : roots)
        if (!root->kept_ && !root->destroyed_) Destroy(*root);
}

GameObject* World::Find(std::string_view nameOrPath) const {
    std::vector<std::string_view> parts;
    SplitPath(nameOrPath, parts);
    if (parts.empty()) return nullptr;
    // `parts` is not empty here, so the text has a first character. A leading slash limits the
    // first name to roots.
    const bool fromRoot = nameOrPath.front() == '/';
    GameObject* found = nullptr;
    ForEachActive([&](GameObject& object) {
        if (object.name_ != parts.front()) return true;
        if (fromRoot && object.transform_->parent_) return true;
        GameObject* at = &object;
        // For "Panel/Button", each active Panel is tried in build order. Each step takes the first
        // active child of that name without going back to a later one of the same name; if the
        // path breaks off, the search goes on with the next Panel.
        for (std::size_t i = 1; i < parts.size() && at; ++i) {
            GameObject* next = nullptr;
            for (Transform* child : at->transform_->children_)
                if (child->gameObject().activeSelf_ && child->gameObject().name_ == parts[i]) {
                    next = &child->gameObject();
                    break;
                }
            at = next;
        }
        if (at) found = at;
        return found == nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachActive([&](GameObject& object) {
        if (object.tag_ == tag) found = &object;
        return found == nullptr;
    });
    return found;
}

void World::RunStartPhase() {
    // Repeats until nothing is queued, so behaviours enabled by a Start get their own Start in the
    // same phase. Each batch is moved out because Start may add to the queue.
    while (!startQueue_.empty()) {
        auto batch = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : batch) {
            Behaviour* behaviour = ref.get();
            if (!behaviour) continue;
            behaviour->startQueued_ = false;
            if (behaviour->started_ || !behaviour->live_) continue;  // queued again on its next OnEnable
            behaviour->started_ = true;
            Guarded([&] { behaviour->Start(); });
        }
    }
}

void World::RunUpdates() {
    // Behaviours added during the pass wait for the next frame; destroyed
    // ones leave a hole (null), closed at the end of the frame.
    const std::size_t count = updateList_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = updateList_[i];
        // A behaviour enabled after the start phase is live but not started, and its updates wait
        // until Start has run.
        if (!behaviour || !behaviour->live_ || !behaviour->started_) continue;
        // Caught for each behaviour, so one that throws does not keep the rest from updating.
        try {
            behaviour->Update();
        } catch (...) {
            LogException(std::current_exception());
        }
    }
}

void World::FreeDestroyed() {
    if (updateHoles_ > 0) {
        // Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], with B's
        // slot going from 2 to 1. The write position never passes the read position.
        std::size_t out = 0;
        for (Behaviour* behaviour : updateList_) {
            if (!behaviour) continue;
            behaviour->updateSlot_ = static_cast<std::int32_t>(out);
            updateList_[out++] = behaviour;
        }
        updateList_.resize(out);
        updateHoles_ = 0;
    }
    for (auto& ref : componentSweep_) {
        // The Ref is null when the object was destroyed as well; its components are then left to
        // the object. An object queued twice has nothing left to delete the second time.
        if (GameObject* object = ref.get())
            std::erase_if(object->components_, [](Component* component) {
                if (!component->destroyed_) return false;
                delete component;
                return true;
            });
    }
    componentSweep_.clear();
    destroyedObjects_.clear();
}

void World::BroadcastApplicationPause(bool paused) {
    // Gathered before any call, since OnApplicationPause may change the tree being walked. The
    // Refs drop behaviours destroyed by an earlier call.
    std::vector<Ref<Behaviour>> live;
    ForEachActive([&](GameObject& object) {
        for (auto& component : object.components_)
            if (component->isBehaviour_ && static_cast<Behaviour&>(*component).live_)
                live.emplace_back(static_cast<Behaviour*>(component));
        return true;
    });
    for (auto& ref : live)
        if (Behaviour* behaviour = ref.get()) Guarded([&] { behaviour->OnApplicationPause(paused); });
}

}  // namespace engine
