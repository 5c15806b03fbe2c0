// The common shared-instance rule of the managers: the first instance
// created registers itself; a later one destroys its own object at once
// (none of its other components is then enabled or started); optionally the
// first one is kept across scene loads.
#pragma once

#include "engine/Engine.h"
#include "engine/Ref.h"

namespace engine {

template <class T>
class SharedSlot {
public:
    /// The registered instance, or nullptr.
    static T* Get() { return instance_.get(); }

    /// Call from Awake. True when `self` is the shared instance; false when
    /// another one is alive, in which case self's object is already destroyed.
    static bool Claim(T& self, bool keepAcrossLoads) {
        T* current = instance_.get();
        if (current && current != &self) {
            Engine::Current().world().Destroy(self.gameObject());
            return false;
        }
        instance_ = Ref<T>(&self);
        if (keepAcrossLoads) Engine::Current().world().DontDestroyOnLoad(self.gameObject());
        return true;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace engine
