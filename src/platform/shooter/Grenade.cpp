// The blast is measured to the nearest point of each body's box, so a
// grenade at someone's feet does full damage whatever their height.
#include "platform/shooter/Grenade.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/Target.h"

namespace platform::shooter {

using engine::Time;

float Grenade::BlastDamage(const GrenadeSettings& settings, float distance) {
    if (!(settings.blastRadius > 0.0f) || distance >= settings.blastRadius) return 0.0f;
    return settings.blastDamage * (1.0f - std::max(0.0f, distance) / settings.blastRadius);
}

glm::vec3 Grenade::ThrowVelocity(const GrenadeSettings& settings, const glm::vec3& aim) {
    return aim * settings.throwSpeed + glm::vec3(0.0f, settings.throwUpSpeed, 0.0f);
}

float Grenade::ThrowDistance(const GrenadeSettings& settings, const glm::vec3& aim, float height) {
    const glm::vec3 velocity = ThrowVelocity(settings, aim);
    // Height over time: height + vy t - g t^2 / 2 = 0.
    const float g = std::max(settings.gravity, 1e-3f);
    const float t = (velocity.y + std::sqrt(velocity.y * velocity.y + 2.0f * g * std::max(0.0f, height))) / g;
    return std::hypot(velocity.x, velocity.z) * std::min(t, settings.fuseTime);
}

void Grenade::Awake() { thrownAt_ = Time::time(); }

void Grenade::Update() {
    if (Time::time() - thrownAt_ >= settings.fuseTime) {
        Explode();
        return;
    }
    Fly(Time::deltaTime());
}

void Grenade::Fly(float deltaTime) {
    if (landed_ || deltaTime <= 0.0f) return;
    engine::Transform& body = transform();
    velocity.y -= settings.gravity * deltaTime;
    const glm::vec3 from = body.position();
    glm::vec3 to = from + velocity * deltaTime;
    const glm::vec3 step = to - from;
    const float length = glm::length(step);
    if (length > 1e-6f) {
        for (const Box& box : Level::Obstacles()) {
            auto distance = RayBox(from, step / length, box, length);
            if (!distance) continue;
            // It drops where it struck, a little short of the face.
            to = from + step / length * std::max(0.0f, *distance - 0.05f);
            velocity = glm::vec3(0.0f, std::min(velocity.y, 0.0f), 0.0f);
            break;
        }
    }
    if (to.y <= 0.0f) {
        to.y = 0.0f;
        velocity = glm::vec3(0.0f);
        landed_ = true;
    }
    body.SetPosition(to);
}

// A body counts as reached when the blast sees its middle or its head: a low
// crate shields what crouches behind it, a wall shields everything.
void Grenade::Explode() {
    const glm::vec3 centre = transform().position() + glm::vec3(0.0f, 0.1f, 0.0f);
    nlohmann::ordered_json hits = nlohmann::ordered_json::array();
    int hurt = 0;
    for (Target* target : Level::Targets()) {
        // An earlier victim's death may have destroyed others.
        if (target->isDestroyed() || !target->IsAlive()) continue;
        const Box bounds = target->Bounds();
        const glm::vec3 nearest = glm::clamp(centre, bounds.min, bounds.max);
        const float damage = BlastDamage(settings, glm::distance(centre, nearest));
        if (damage <= 0.0f) continue;
        const glm::vec3 head = target->transform().position() + glm::vec3(0.0f, target->hitHeight * 0.9f, 0.0f);
        if (!Level::LineOfSight(centre, target->Center()) && !Level::LineOfSight(centre, head)) continue;
        const std::string name = target->gameObject().name();
        target->ApplyDamage(damage, centre);
        hits.push_back({{"object", name}, {"damage", damage}, {"killed", !target->IsAlive()}});
        ++hurt;
    }
    engine::Trace::Emit("shooter", {{"event", "grenade_blast"},
                                    {"position", {centre.x, centre.y, centre.z}},
                                    {"targets", hurt},
                                    {"hits", hits}});
    NpcAi::MakeNoise(centre, settings.hearingRadius);
    engine::Destroy(gameObject());
}

}  // namespace platform::shooter
