#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>


namespace engine {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

namespace {

std::uint64_t NextStamp() {
    // One counter serves all transforms, so no two remakes share a stamp. It hands out 1 first,
    // which leaves 0 for a matrix not made yet.
    static std::uint64_t stamp = 0;
    return ++stamp;
}

}  // namespace

// From the local values and the parent's matrix, which is made again first if it is stale as well.
const glm::mat4& Transform::Remake() const {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    WorldCache& cache = cache_;
    cache.matrix = parent_ ? parent_->WorldMatrix() * local : local;
    cache.stamp = NextStamp();
    matrixStale_ = false;
    return cache.matrix;
}

glm::vec3 Transform::ChildPosition() const {
    // What TransformPoint on the parent gives, to the bit.
    childPosition_ = glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f));
    positionStale_ = false;
    return childPosition_;
}

void Transform::MarkStale() {
    matrixStale_ = true;
    for (Transform* child : children_) {
        // Set even when the child's matrix is already stale: position() needs only the parent's
        // matrix, so a child can hold a fresh position beside a stale matrix.
        child->positionStale_ = true;
        if (!child->matrixStale_) child->MarkStale();
    }
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

void Transform::SetPositionUnderParent(const glm::vec3& world) { SetLocalPosition(parent_->InverseTransformPoint(world)); }

void Transform::SetRotationUnderParent(const glm::quat& world) {
    SetLocalRotation(glm::inverse(parent_->rotation()) * world);
}

// Multiplies axis by axis and leaves rotation out, so under a turned, unevenly scaled parent it
// differs from the scale in the matrix.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(glm::quat(glm::radians(degrees))); }

// Keyed on the bits of the rotation and on the parent's stamp rather than on this world matrix: a
// turning body asks for its facing before anything needs its matrix, so a copy kept with the matrix
// would be made again every time. The parent's matrix is made again whenever a rotation above
// changes, and every remake has a stamp of its own (a new parent's included), so the key moves on
// with anything the facing depends on.
glm::vec3 Transform::Forward() const {
    const glm::vec3 facing = rotation() * glm::vec3(0, 0, 1);
    forward_ = facing;
    forwardOf_ = localRotation_;
    forwardParentStamp_ = ParentStamp();
    forwardKept_ = true;
    return facing;
}

glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation_ * glm::quat(glm::radians(eulerDegrees))); }

void Transform::LookAt(const glm::vec3& target) {
    const glm::vec3 direction = target - position();
    // A target at this very position gives no direction to normalize, so the rotation stays.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const glm::mat4& matrix = WorldMatrix();
    // WorldMatrix() must come first, as it may renew the stamp. The inverse is then remade once
    // per matrix, and on the first call because its stamp starts at 0.
    if (cache_.inverseStamp != cache_.stamp) {
        cache_.inverse = glm::inverse(matrix);
        cache_.inverseStamp = cache_.stamp;
    }
    return glm::vec3(cache_.inverse * glm::vec4(world, 1.0f));
}

}  // namespace engine
