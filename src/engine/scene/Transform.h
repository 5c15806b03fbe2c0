// Position, rotation and scale in a tree of objects. Children keep their
// order; world values are derived from the parents on demand and kept: the
// world matrix is reused until the local values it was made from change or
// the parent's own matrix is remade (which a new parent counts as).
#pragma once

#include <cstdint>
#include <cstring>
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
    glm::vec3 position() const { return parent_ ? ChildPosition() : localPosition; }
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
    const glm::mat4& WorldMatrix() const {
        if (Fresh()) [[likely]] return cache_.matrix;
        return Remake();
    }
    /// True when this matrix and every parent's are the ones their local values make: the check
    /// of the remake, without remaking, up the chain.
    bool Fresh() const;
    const glm::mat4& Remake() const;
    /// The parent's matrix on the local position, kept until either changes.
    glm::vec3 ChildPosition() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // The local fields are written directly by their users, so staleness is
    // found by comparing against the values the matrix was made from; every
    // remake takes a new stamp, which tells the children to remake theirs.
    struct WorldCache {
        glm::mat4 matrix{1.0f};
        glm::mat4 inverse{1.0f};
        glm::vec3 local{0.0f};  // the local values the matrix was made from
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        const Transform* parent = nullptr;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;  // 0: never made
        std::uint64_t inverseStamp = 0;
    };
    mutable WorldCache cache_;
    // A child's world position, by the parent's stamp and the local position it was made from.
    struct PositionCache {
        glm::vec3 world{0.0f};
        glm::vec3 local{0.0f};
        std::uint64_t parentStamp = 0;  // 0: never made
    };
    mutable PositionCache position_;
};

namespace transform_detail {
// Bit-for-bit equality (a NaN is the same as itself, -0 is not 0), in a few whole-word compares.
inline bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    std::uint64_t a01, b01;
    std::uint32_t a2, b2;
    std::memcpy(&a01, &a.x, 8);
    std::memcpy(&b01, &b.x, 8);
    std::memcpy(&a2, &a.z, 4);
    std::memcpy(&b2, &b.z, 4);
    return ((a01 ^ b01) | (a2 ^ b2)) == 0;
}
inline bool SameBits(const glm::quat& a, const glm::quat& b) {
    static_assert(sizeof(glm::quat) == 16);
    std::uint64_t a01, a23, b01, b23;
    std::memcpy(&a01, &a, 8);
    std::memcpy(&a23, reinterpret_cast<const char*>(&a) + 8, 8);
    std::memcpy(&b01, &b, 8);
    std::memcpy(&b23, reinterpret_cast<const char*>(&b) + 8, 8);
    return ((a01 ^ b01) | (a23 ^ b23)) == 0;
}
}  // namespace transform_detail

inline bool Transform::Fresh() const {
    for (const Transform* at = this;;) {
        const WorldCache& cache = at->cache_;
        if (cache.stamp == 0 || cache.parent != at->parent_ || !transform_detail::SameBits(cache.local, at->localPosition) ||
            !transform_detail::SameBits(cache.rotation, at->localRotation) ||
            !transform_detail::SameBits(cache.scale, at->localScale))
            return false;
        // A root's matrix was made with no parent, so its parent stamp is 0.
        const Transform* up = at->parent_;
        if (!up) return true;
        if (cache.parentStamp != up->cache_.stamp) return false;
        at = up;
    }
}

}  // namespace engine
