// The common shared-instance rule of the managers: the first instance
// created registers itself; a later one destroys its own object at once
// (none of its other components is then enabled or started); optionally the
// first one is kept across scene loads.
#pragma once

#include "engine/scene/World.h"
#include "engine/scene/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class SharedSlot {
public:
    /// The registered instance, or nullptr.
    static T* Get() { return instance_.get(); }

    /// Call from Awake (or from a builder, before it builds what hangs under
    /// `self`; Awake's call then changes nothing). True when `self` is the shared
    /// instance; false when another one is alive, in which case self's object is
    /// already destroyed.
    static bool Claim(T& self, bool keepAcrossLoads) {
        T* current = instance_.get();
        if (current && current != &self) {
            CurrentWorld().Destroy(self.gameObject());
            return false;
        }
        instance_ = Ref<T>(&self);
        if (keepAcrossLoads) CurrentWorld().DontDestroyOnLoad(self.gameObject());
        return true;
    }

    /// The registered instance, or a new one on an object of that name, kept
    /// across scene loads. Claimed at once, so that a second call while a
    /// builder defers the new one's Awake finds it rather than making another.
    static T& GetOrCreate(const char* objectName) {
        if (T* existing = Get()) return *existing;
        T& created = GameObject::Create(objectName).template AddComponent<T>();
        Claim(created, true);
        return created;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace engine
