// Position, rotation and scale in a tree of objects. Children keep their
// order; world values are derived from the parents on demand and kept: the
// world matrix is reused until the local values it was made from change or
// the parent's own matrix is remade (which a new parent counts as).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 localToWorldMatrix() const;
    /// Changes exactly when the world matrix changes: what caches of world-space values key on.
    std::uint64_t worldStamp() const {
        WorldMatrix();
        return cache_.stamp;
    }
    // Inline: a root's answer is its local value, and the kit asks for it many times a frame.
    glm::vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;           // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;      // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;  // +Z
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
    /// The kept world matrix, remade first if it went stale.
    const glm::mat4& WorldMatrix() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // The local fields are written directly by their users, so staleness is
    // found by comparing against the values the matrix was made from; every
    // remake takes a new stamp, which tells the children to remake theirs.
    struct WorldCache {
        glm::mat4 matrix{1.0f};
        glm::mat4 inverse{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        const Transform* parent = nullptr;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;  // 0: never made
        std::uint64_t inverseStamp = 0;
    };
    mutable WorldCache cache_;
};

}  // namespace engine
