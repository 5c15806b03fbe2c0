// Points are listed by weak reference while enabled, as targets are, so a
// search never walks the scene.
#include "platform/shooter/CoverPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Transform.h"
#include "platform/shooter/Level.h"

namespace platform::shooter {

namespace {

// Keeps one shared list of the enabled cover points and picks from it a place where a body can
// hide. Enabling a point lists it and disabling removes it; Nearest filters a snapshot from All. A
// search claims nothing, so the caller has to Take the point it gets and Release it later.
std::vector<engine::Ref<CoverPoint>>& PointList() {
    static std::vector<engine::Ref<CoverPoint>> list;
    return list;
}

}  // namespace

glm::vec3 CoverPoint::Position() const { return transform().position(); }

bool CoverPoint::Hides(const glm::vec3& threat, float crouchHeight) const {
    // The top of a crouched head: if that is hidden, the rest is.
    const glm::vec3 head = Position() + glm::vec3(0.0f, crouchHeight * 0.95f, 0.0f);
    return !Level::LineOfSight(threat, head);
}

// A null user matches only points that nobody holds.
bool CoverPoint::FreeFor(const engine::Behaviour* user) const {
    const engine::Behaviour* holder = holder_.get();
    return holder == nullptr || holder == user;
}

// Ignored unless `user` is the holder, so a late release cannot free a point another body has
// since taken.
void CoverPoint::Release(const engine::Behaviour& user) {
    if (holder_.get() == &user) holder_.reset();
}

std::vector<CoverPoint*> CoverPoint::All() {
    std::vector<CoverPoint*> points;
    for (const auto& entry : PointList())
        if (CoverPoint* point = entry.get()) points.push_back(point);
    return points;
}

CoverPoint* CoverPoint::Nearest(const glm::vec3& from, float radius, std::span<const glm::vec3> threats,
                                float crouchHeight, const engine::Behaviour* user,
                                const std::function<bool(const CoverPoint&)>& accept) {
    CoverPoint* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (CoverPoint* point : All()) {
        const glm::vec3 at = point->Position();
        const float distance = GroundDistance(from, at);
        // The cheap tests come first, sparing sight checks for points that cannot win. A point
        // exactly at `radius` counts, and of two equally near the one enabled earlier stays.
        if (distance > radius || distance >= bestDistance || !point->FreeFor(user)) continue;
        // With no threats this passes for every point.
        if (!std::all_of(threats.begin(), threats.end(), [&](const glm::vec3& eye) { return point->Hides(eye, crouchHeight); }))
            continue;
        // Asked last, so `accept` sees only free, hidden points nearer than the best so far.
        if (accept && !accept(*point)) continue;
        best = point;
        bestDistance = distance;
    }
    return best;
}

void CoverPoint::OnEnable() {
    auto& list = PointList();
    if (std::none_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == this; }))
        list.emplace_back(this);
}

void CoverPoint::OnDisable() {
    // A point enabled again later starts out free.
    holder_.reset();
    // Entries whose point is gone are dropped in the same pass.
    std::erase_if(PointList(), [&](const engine::Ref<CoverPoint>& entry) {
        const CoverPoint* listed = entry.get();
        return listed == nullptr || listed == this;
    });
}

}  // namespace platform::shooter
