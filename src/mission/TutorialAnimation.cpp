#include "mission/TutorialAnimation.h"

#include "engine/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Messages.h"
#include "engine/scene/Transform.h"

namespace mission {

const engine::MessageTable* TutorialAnimation::Messages() const {
    static const auto table = engine::MessageTableFor<TutorialAnimation>().Call("StartAnim", &TutorialAnimation::StartAnim);
    return &table;
}

void TutorialAnimation::Awake() {
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        savedAnchoredPosition = rect->anchoredPosition();
        savedPivot = rect->pivot();
        savedAnchorMin = rect->anchorMin();
        savedAnchorMax = rect->anchorMax();
    }
    // The end point of a blend from 1 to the grown size, as the scene asked for it.
    if (activate) transform().SetLocalScale({ACTIVE_SCALE, ACTIVE_SCALE, 0.0f});
}

void TutorialAnimation::InitiateAnimation(int delay) { Invoke("StartAnim", delay); }

}  // namespace mission
