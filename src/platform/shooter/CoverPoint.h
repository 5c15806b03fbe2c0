// A place to hide: a marker beside a crate or wall where a crouched body is
// out of sight of whoever stands on the other side. Enemies and the player's
// autopilot look among the enabled ones; one body holds a point at a time.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"

namespace platform::shooter {

class CoverPoint : public engine::Behaviour {
public:
    /// Where a body stands to use this cover (its object's position, on the ground).
    glm::vec3 Position() const;
    /// True when a body crouched here, `crouchHeight` tall, is out of sight of the eye at `threat`.
    bool Hides(const glm::vec3& threat, float crouchHeight) const;

    /// Free, or held by `user` already.
    bool FreeFor(const engine::Behaviour* user) const;
    void Take(engine::Behaviour& user) { holder_ = &user; }
    void Release(const engine::Behaviour& user);

    /// The enabled points in the order they were enabled. Do not keep the pointers.
    static std::vector<CoverPoint*> All();
    /// The point nearest to `from` within `radius` that is free for `user` and
    /// hides a crouched body from every eye of `threats`; `accept` may refuse more.
    static CoverPoint* Nearest(const glm::vec3& from, float radius, std::span<const glm::vec3> threats,
                               float crouchHeight, const engine::Behaviour* user,
                               const std::function<bool(const CoverPoint&)>& accept = {});

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Behaviour> holder_;
};

}  // namespace platform::shooter
