#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // A bar fed a NaN (0 / 0 in a ratio) would otherwise stay NaN for good,
    // since every later addition keeps it so.
    if (std::isnan(amount)) return;
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
