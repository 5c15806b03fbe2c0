// A component of one's own object, found once and kept through a Ref. One of
// the same class added later goes after it, so the kept one stays the first
// until it is destroyed; then it is looked for again.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
class KeptComponent {
public:
    /// The first T on `self`'s object, or nullptr when it has none.
    T* Of(const Component& self) {
        if (T* kept = ref_.get()) return kept;
        return Find(self);
    }

private:
    // Out of line: asked every frame, found once.
    [[gnu::noinline]] T* Find(const Component& self) {
        ref_ = self.GetComponent<T>();
        return ref_.get();
    }

    Ref<T> ref_;
};

}  // namespace engine
