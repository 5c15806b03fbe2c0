/*
 * Creates, renames, activates and equips scene objects, keeping the object's own fields here and
 * reporting each change to its world. Lookups and creation go to the running engine's world.
 */
#include "engine/scene/GameObject.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    return Engine::Current().world().CreateObject(std::move(name), parent);
}

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    world_->StructureChanged();
}

bool GameObject::activeInHierarchy() const {
    // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    // Taken before the flag changes, to compare afterwards. Under an inactive parent both readings
    // are false: the engine is notified of the flag, but the world gets no ActiveChanged.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_->StructureChanged();
    const bool nowActive = activeInHierarchy();
    Engine::Current().NotifyActive(*this, active);
    if (wasActive != nowActive) world_->ActiveChanged(*this, nowActive);
}

void GameObject::Attach(std::unique_ptr<Component> component, bool wantsUpdate) {
    // The owner must be set and the component stored before the world hears of it, since Awake may
    // already use both.
    component->owner_ = this;
    Component* added = component.get();
    components_.push_back(std::move(component));
    world_->Attached(*this, *added, added->isBehaviour_ ? static_cast<Behaviour*>(added) : nullptr, wantsUpdate);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return Engine::Current().world().Find(nameOrPath); }

GameObject* GameObject::FindWithTag(std::string_view tag) { return Engine::Current().world().FindWithTag(tag); }

}  // namespace engine
