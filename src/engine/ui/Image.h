// A UI image: a sprite tinted by a colour, optionally filled only in part
// (loading bars, stat bars, health).
#pragma once

#include <memory>

#include "engine/image/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    /// What the image shows; null shows a plain rectangle of `color`.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// The side or corner the fill grows from, as the fill method numbers them (0: left, bottom, ...).
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    /// How much of the image is drawn when filled, 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; a value that is not a number leaves the amount as it was.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
