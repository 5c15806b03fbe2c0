/*
 * Answers which active object sits at a slash-separated path, splitting the path once and then
 * doing as little searching as it can. Active repeats its last answer while the world's structure
 * mark stands. After a change it keeps the known object if the names above it still match, and
 * otherwise walks the tree from the roots.
 */
#include "autoplay/PathRef.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace autoplay {
namespace {

/// Depth first in build order, inactive objects included; stops once `visit` returns true.
template <class Visit>
bool AnyInTree(engine::GameObject& object, Visit& visit) {
    if (visit(object)) return true;
    for (engine::Transform* child : object.transform().children())
        if (AnyInTree(child->gameObject(), visit)) return true;
    return false;
}

}  // namespace

// Empty parts are dropped: "/A//B/" gives A and B with fromRoot_ set, while "" or "/" gives no
// parts.
PathRef::PathRef(std::string path) : path_(std::move(path)) {
    fromRoot_ = !path_.empty() && path_.front() == '/';
    std::string_view rest = path_;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto part = rest.substr(0, slash);
        if (!part.empty()) parts_.emplace_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
}

bool PathRef::StillAtPath(const engine::GameObject& object) const {
    const engine::Transform* at = &object.transform();
    for (std::size_t i = parts_.size(); i-- > 0;) {
        if (!at || at->gameObject().name() != parts_[i]) return false;
        at = at->parent();
    }
    // Here `at` is the parent of the path's first object, so null means that object is a root.
    return !fromRoot_ || at == nullptr;
}

engine::GameObject* PathRef::Resolve() const {
    engine::GameObject* found = nullptr;
    // A first name whose descent fails returns false, so the walk goes on to later objects of that
    // name.
    auto visit = [&](engine::GameObject& object) {
        if (object.isDestroyed() || object.name() != parts_.front()) return false;
        if (fromRoot_ && object.transform().parent()) return false;
        engine::GameObject* at = &object;
        for (std::size_t i = 1; i < parts_.size() && at; ++i) {
            engine::GameObject* next = nullptr;
            for (engine::Transform* child : at->transform().children())
                if (!child->gameObject().isDestroyed() && child->gameObject().name() == parts_[i]) {
                    next = &child->gameObject();
                    break;
                }
            at = next;
        }
        found = at;
        return found != nullptr;
    };
    for (engine::GameObject* root : engine::CurrentWorld().roots())
        if (AnyInTree(*root, visit)) break;
    return found;
}

engine::GameObject* PathRef::Active() {
    // Resolve reads parts_.front(), so an empty path must stop here.
    if (parts_.empty()) return nullptr;
    const engine::World& world = engine::CurrentWorld();
    if (answeredAt_ == world.structureMark()) return answer_;
    answeredAt_ = world.structureMark();
    engine::GameObject* object = object_.get();
    if (!object || !StillAtPath(*object)) {
        object = Resolve();
        object_ = object;
    }
    // An inactive object stays in object_, so its reactivation needs no new search.
    answer_ = object && object->activeInHierarchy() ? object : nullptr;
    return answer_;
}

}  // namespace autoplay
