// Where objects and their transforms change the running world: creating and
// naming objects, activation, attaching components, parents and sibling
// order, lookups, and build scopes. Kept apart from the objects' and
// transforms' own files so that those do not depend on the world that holds them.
#include "engine/internal/WorldFrame.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

const std::string& Component::name() const { return owner_->name(); }

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    return Service<World>::Get().CreateObject(std::move(name), parent);
}

void GameObject::SetName(std::string name) {
    // An unchanged name returns early, so the world is told of a structure change only when there
    // is one.
    if (name == name_) return;
    name_ = std::move(name);
    world_->StructureChanged();
}

bool GameObject::activeInHierarchy() const {
    // Starts at the object's own transform and climbs to the root, so its own flag counts as well
    // as those of its ancestors.
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    // Read before the flag changes, to compare with the state after it. Under an inactive parent
    // both reads give false: the new flag is stored, but ActiveChanged waits until the object's
    // effective state really flips.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_->StructureChanged();
    const bool nowActive = activeInHierarchy();
    if (traced_) Trace::Emit("active", {{"object", name_}, {"active", active}});
    if (wasActive != nowActive) world_->ActiveChanged(*this, nowActive);
}

GameObject::~GameObject() {
    for (Component* component : components_) delete component;
}

// Takes ownership of the component on entry: if the list cannot grow, the component is deleted
// here before the exception goes on. The world hears of it only once it is in the list.
void GameObject::Attach(Component* component, bool wantsUpdate) {
    component->owner_ = this;
    try {
        components_.push_back(component);
    } catch (...) {
        delete component;
        throw;
    }
    world_->Attached(*this, *component, component->isBehaviour_ ? static_cast<Behaviour*>(component) : nullptr, wantsUpdate);
}

GameObject* GameObject::parentObject() const {
    const Transform* parent = transform_->parent();
    return parent ? &parent->gameObject() : nullptr;
}

void GameObject::VisitInChildren(bool includeInactive, void (*visit)(const GameObject& object, void* context), void* context) const {
    // An inactive object cuts off its whole subtree, since nothing below it can be active in the
    // hierarchy. Otherwise a parent is visited before its children.
    if (!includeInactive && !activeInHierarchy()) return;
    visit(*this, context);
    for (Transform* child : transform_->children()) child->gameObject().VisitInChildren(includeInactive, visit, context);
}

void Destroy(GameObject& object) { CurrentWorld().Destroy(object); }
void Destroy(Component& component) { CurrentWorld().Destroy(component); }
void DontDestroyOnLoad(GameObject& object) { CurrentWorld().DontDestroyOnLoad(object); }

GameObject* GameObject::Find(std::string_view nameOrPath) { return Service<World>::Get().Find(nameOrPath); }

GameObject* GameObject::FindWithTag(std::string_view tag) { return Service<World>::Get().FindWithTag(tag); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Parenting to itself or to its own descendant would close a loop, and the climb in
    // activeInHierarchy would never end.
    if (parent && (parent == this || parent->IsChildOf(*this) || parent->gameObject().isDestroyed())) return;
    GameObject& object = gameObject();
    if (object.isDestroyed()) return;
    World& world = Service<World>::Get();
    // The pose has to be read while the old parent is still linked; afterwards it would be worked
    // out from the new one.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const bool wasActive = object.activeInHierarchy();
    world.Detach(object);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        world.AttachAsRoot(object);
    }
    ParentChanged();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    // The move alone can change the effective state: an active object put under an inactive parent
    // goes from true to false.
    const bool nowActive = object.activeInHierarchy();
    if (wasActive != nowActive) world.ActiveChanged(object, nowActive);
}

// Takes one path segment per turn and looks only at direct children. "A/B" finds the first child
// A, then the first B under it; a second child named A is not tried if that fails. An empty path
// gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    gameObject().world_->OrderChanged();
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so the index counts among the other siblings. With A, B, C,
    // moving A to 5 clamps to 2 and gives B, C, A; moving it to 1 gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

GameObject& Build(const std::function<GameObject&(GameObject* parent)>& builder, GameObject* parent) {
    // The scope must stay open for the whole builder call; it closes on return or when the builder
    // throws.
    WorldFrame::BuildScope scope(CurrentWorld());
    return builder(parent);
}

void Build(const std::function<void()>& builder) {
    WorldFrame::BuildScope scope(CurrentWorld());
    builder();
}

}  // namespace engine
