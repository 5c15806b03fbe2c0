// Position, rotation and scale in a tree of objects. Children keep their
// order; world values are derived from the parents on demand and kept. A
// change of local values or of parent marks the object's world matrix, and
// those of everything under it, stale, so reading a kept value costs a flag.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SameBits.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    /// Moves this object under `parent` (nullptr: a root). Keeps the world
    /// position when asked; activation follows the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// A descendant by path ("Panel/Button"), inactive ones included.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    // A write of the same bits changes nothing, so what was made from the old value stays kept.
    void SetLocalPosition(const glm::vec3& value) {
        if (SameBits(value, localPosition_)) return;
        localPosition_ = value;
        positionStale_ = true;
        if (!matrixStale_) MarkStale();
    }
    void SetLocalRotation(const glm::quat& value) {
        if (SameBits(value, localRotation_)) return;
        localRotation_ = value;
        if (!matrixStale_) MarkStale();
    }
    void SetLocalScale(const glm::vec3& value) {
        if (SameBits(value, localScale_)) return;
        localScale_ = value;
        if (!matrixStale_) MarkStale();
    }

    glm::mat4 localToWorldMatrix() const;
    /// A new value whenever the world matrix is made again, and only then: what caches of
    /// world-space values key on.
    std::uint64_t worldStamp() const {
        WorldMatrix();
        return cache_.stamp;
    }
    // Inline: a root's answer is its local value, a child's its kept one, and the kit asks for
    // them many times a frame.
    glm::vec3 position() const {
        if (!parent_) return localPosition_;
        if (!positionStale_) [[likely]] return childPosition_;
        return ChildPosition();
    }
    // Inline for a root, whose world values are its local ones: the kit moves and turns bodies every frame.
    void SetPosition(const glm::vec3& world) {
        if (!parent_) SetLocalPosition(world);
        else SetPositionUnderParent(world);
    }
    glm::quat rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
    void SetRotation(const glm::quat& world) {
        if (!parent_) SetLocalRotation(world);
        else SetRotationUnderParent(world);
    }
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;           // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;      // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    /// +Z. Kept with the rotation and the parent's world matrix it was made from: the kit asks for
    /// a body's facing many times a frame, and a body turns at most once.
    glm::vec3 forward() const {
        if (forwardKept_ && SameBits(localRotation_, forwardOf_) && ParentStamp() == forwardParentStamp_) [[likely]]
            return forward_;
        return Forward();
    }
    glm::vec3 right() const;    // +X
    glm::vec3 up() const;       // +Y

    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
    /// Rotates about its own axes by Euler degrees.
    void Rotate(const glm::vec3& eulerDegrees);
    /// Turns so that forward points at the target (world up kept as up).
    void LookAt(const glm::vec3& target);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

private:
    friend class GameObject;
    friend class World;
    /// The kept world matrix, made again first if it went stale.
    const glm::mat4& WorldMatrix() const {
        if (!matrixStale_) [[likely]] return cache_.matrix;
        return Remake();
    }
    const glm::mat4& Remake() const;
    /// The facing made again from the rotations, and kept.
    glm::vec3 Forward() const;
    /// The parent's world stamp (0 for a root: a made matrix's stamp never is).
    std::uint64_t ParentStamp() const { return parent_ ? parent_->worldStamp() : 0; }
    void SetPositionUnderParent(const glm::vec3& world);
    void SetRotationUnderParent(const glm::quat& world);
    /// The parent's matrix on the local position, made again and kept.
    glm::vec3 ChildPosition() const;
    /// Marks this world matrix and all below it stale. Only stale matrices lie below a stale one
    /// (reading one below brings every one above it up to date first), so the walk stops at them.
    void MarkStale();
    /// After `parent_` changed: this object's world values, and those below it, are stale.
    void ParentChanged() {
        positionStale_ = true;
        if (!matrixStale_) MarkStale();
    }

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    struct WorldCache {
        glm::mat4 matrix{1.0f};
        glm::mat4 inverse{1.0f};
        std::uint64_t stamp = 0;  // new at every remake
        std::uint64_t inverseStamp = 0;  // the stamp of the matrix `inverse` was made from
    };
    mutable WorldCache cache_;
    mutable bool matrixStale_ = true;
    // A child's world position is kept apart from its matrix: it needs only the parent's.
    mutable bool positionStale_ = true;
    mutable glm::vec3 childPosition_{0.0f};
    // The facing, and the local rotation and parent's world stamp it was made from.
    mutable glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    mutable glm::quat forwardOf_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable std::uint64_t forwardParentStamp_ = 0;
    mutable bool forwardKept_ = false;
};

}  // namespace engine
