// Something the autoplayer looks at by path ("UIManager/Canvas/MainMenu"),
// kept as a Ref: the path is looked up again only when the object is gone or
// no longer sits at that path, and nothing is looked at again until the
// world's structure changes. What it answers is what
// GameObject::Find would: the object when it is active in the hierarchy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/scene/World.h"

namespace autoplay {

class PathRef {
public:
    explicit PathRef(std::string path);

    const std::string& path() const { return path_; }
    /// The object at the path while it is active in the hierarchy; nullptr otherwise.
    engine::GameObject* Active();

private:
    /// The kept object still exists and still sits at the path.
    bool StillAtPath(const engine::GameObject& object) const;
    /// The first object at the path, active or not, in build order.
    engine::GameObject* Resolve() const;

    std::string path_;
    std::vector<std::string> parts_;
    bool fromRoot_ = false;
    engine::Ref<engine::GameObject> object_;
    /// The last answer, and the world and structure version it was given at: until the
    /// structure changes (creation, destruction, activation, parents, names) it stands.
    engine::GameObject* answer_ = nullptr;
    engine::StructureMark answeredAt_;
};

}  // namespace autoplay
