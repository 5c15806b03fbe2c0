// Targets keep a list of themselves while enabled, so that shots find them
// without a walk over the scene. Targets are listed by weak references: one
// destroyed with its engine reads null and drops out on the next walk, so no
// list outlives a test.
#include "platform/shooter/Target.h"

#include "engine/scene/Transform.h"
#include "engine/physics/Collider.h"

namespace platform::shooter {

glm::vec3 Target::Center() const { return transform().position() + glm::vec3(0.0f, hitHeight * 0.5f, 0.0f); }

engine::Collider* Target::BodyCollider() { return collider_.Of(*this); }

namespace {

std::vector<engine::Ref<Target>>& EnabledList() {
    static std::vector<engine::Ref<Target>> list;
    return list;
}

std::uint64_t enabledVersion = 0;

}  // namespace

void Target::OnEnable() {
    auto& list = EnabledList();
    for (const auto& entry : list)
        if (entry.get() == this) return;
    list.emplace_back(this);
    ++enabledVersion;
}

// A target being destroyed already reads null through its Ref, so the stale
// entries go with it.
void Target::OnDisable() {
    ++enabledVersion;
    std::erase_if(EnabledList(), [&](const engine::Ref<Target>& entry) {
        const Target* listed = entry.get();
        return listed == nullptr || listed == this;
    });
}

const std::vector<engine::Ref<Target>>& Target::Enabled() { return EnabledList(); }

std::uint64_t Target::EnabledVersion() { return enabledVersion; }

}  // namespace platform::shooter
