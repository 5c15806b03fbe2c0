// Sight is all-round and needs only a clear line between the eyes; a lead
// that cannot be reached in LEAD_TIMEOUT seconds is given up, so an NPC
// stuck against a crate goes back to its patrol.
#include "platform/shooter/NpcAi.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Random.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/Target.h"

namespace platform::shooter {

using engine::Time;

namespace {
constexpr double LEAD_TIMEOUT = 8.0;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }
}  // namespace

bool NpcAi::MayLook() const {
    const GameHooks& hooks = ShooterKit::Hooks();
    return !hooks.mayEnemiesLook || hooks.mayEnemiesLook();
}

glm::vec3 NpcAi::EyePosition() const { return transform().position() + glm::vec3(0.0f, settings.eyeHeight, 0.0f); }

void NpcAi::HeardHit(const glm::vec3& source) {
    if (!MayLook()) return;
    hasLead_ = true;
    lead_ = glm::vec3(source.x, transform().position().y, source.z);
    leadSince_ = Time::time();
}

void NpcAi::Update() {
    NpcHealth* health = GetComponent<NpcHealth>();
    if (health && !health->IsAlive()) return;
    if (Time::deltaTime() <= 0.0f) return;
    Think();
    if (health) health->TouchTriggers();
}

void NpcAi::Think() {
    const bool mayLook = MayLook();
    if (!mayLook) hasLead_ = false;
    Target* target = mayLook ? LookForTarget() : nullptr;
    if (target) {
        const glm::vec3 at = target->transform().position();
        if (!sawTarget_) nextShotTime_ = std::max(nextShotTime_, Time::time() + settings.fireCooldown * 0.5);
        sawTarget_ = true;
        hasLead_ = true;
        lead_ = at;
        leadSince_ = Time::time();
        if (GroundDistance(transform().position(), at) <= settings.attackRange) {
            mode_ = Mode::Attack;
            Face(at);
            if (Time::time() >= nextShotTime_) Shoot(*target);
        } else {
            mode_ = Mode::Chase;
            MoveToward(at, settings.runSpeed);
        }
        return;
    }
    sawTarget_ = false;
    if (hasLead_) {
        mode_ = Mode::Chase;
        if (MoveToward(lead_, settings.runSpeed) || Time::time() - leadSince_ > LEAD_TIMEOUT) hasLead_ = false;
        return;
    }
    mode_ = Mode::Patrol;
    Patrol();
}

Target* NpcAi::LookForTarget() const {
    const glm::vec3 eye = EyePosition();
    Target* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (Target* candidate : Level::Targets()) {
        if (candidate->side() != Side::Player || !candidate->IsAlive()) continue;
        const glm::vec3 aim = candidate->Center();
        const float distance = glm::distance(eye, aim);
        if (distance > settings.sightRange || distance >= nearestDistance) continue;
        if (!Level::LineOfSight(eye, aim)) continue;
        nearest = candidate;
        nearestDistance = distance;
    }
    return nearest;
}

void NpcAi::Shoot(Target& target) {
    nextShotTime_ = Time::time() + settings.fireCooldown;
    ++shotsFired_;
    // One draw per shot, hit or miss, so a seed replays the same fight.
    if (engine::Random::value() < settings.accuracy) target.ApplyDamage(settings.damage, EyePosition());
}

void NpcAi::Face(const glm::vec3& point) {
    const glm::vec3 from = transform().position();
    const float dx = point.x - from.x;
    const float dz = point.z - from.z;
    if (dx * dx + dz * dz < 1e-8f) return;
    transform().SetRotation(glm::angleAxis(std::atan2(dx, dz), glm::vec3(0, 1, 0)));
}

bool NpcAi::MoveToward(const glm::vec3& point, float speed) {
    engine::Transform& body = transform();
    const glm::vec3 from = body.position();
    const float distance = GroundDistance(from, point);
    if (distance <= settings.waypointRadius) return true;
    const float step = std::min(speed * Time::deltaTime(), distance);
    const glm::vec3 direction((point.x - from.x) / distance, 0.0f, (point.z - from.z) / distance);
    Face(point);
    body.SetPosition(Level::Move(from, direction * step, settings.radius, settings.height));
    return false;
}

void NpcAi::Patrol() {
    const engine::Transform* group = waypointGroup.get();
    if (!group || group->childCount() == 0) return;
    const int count = group->childCount();
    if (waypoint_ < 0 || waypoint_ >= count) waypoint_ = ((firstWaypoint % count) + count) % count;
    if (MoveToward(group->GetChild(waypoint_)->position(), settings.walkSpeed)) waypoint_ = (waypoint_ + 1) % count;
}

}  // namespace platform::shooter
