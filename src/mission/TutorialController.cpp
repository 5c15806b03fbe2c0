#include "mission/TutorialController.h"
#include "data/Profile.h"

#include "engine/Behaviour.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Messages.h"
#include "engine/scene/Shared.h"
#include "engine/scene/Transform.h"
#include "mission/GamePlayController.h"
#include "platform/tween/Tween.h"
#include "data/ProfileKeys.h"

namespace mission {

using data::Profile;

TutorialController* TutorialController::SharedInstance() { return engine::SharedSlot<TutorialController>::Get(); }

// One per mission scene: its hints, play button and pending steps go with the scene, so
// leaving the tutorial early stops it and leaves it due for the next mission.
void TutorialController::Awake() {
    if (!engine::SharedSlot<TutorialController>::Claim(*this, false)) return;
    tutorialStarts_ = GamePlayController::TutorialStarts().Connect([this] { StartTutorial(); });
}

const engine::MessageTable* TutorialController::Messages() const {
    static const auto table = engine::MessageTableFor<TutorialController>().Call("ResetText", &TutorialController::ResetText);
    return &table;
}

void TutorialController::ShowHint(const TutorialObject& hint) {
    if (hintPanel) hintPanel->SetActive(true);
    if (txtTutorial) txtTutorial->text = hint.tutorialText;
    CancelInvoke("ResetText");
    Invoke("ResetText", hint.delay);
    if (hint.animatingObject) {
        hint.animatingObject->SetActive(true);
        Pulse(*hint.animatingObject);
    }
}

void TutorialController::Pulse(engine::GameObject& element) {
    platform::tween::ScaleTo(element, {.x = PULSE_SCALE, .y = PULSE_SCALE, .time = PULSE_TIME,
                                       .loopType = platform::tween::LoopType::PingPong});
}

void TutorialController::StartTutorial() {
    if (tutorialObjects.empty()) {
        // Nothing to explain: the play button is all there is.
        if (playButton) playButton->SetActive(true);
        return;
    }
    for (auto& hint : tutorialObjects)
        if (hint.animatingObject) hint.animatingObject->SetActive(false);
    ShowHint(tutorialObjects.front());
}

void TutorialController::ResetText() {
    if (platform::tween::Count() > 0) platform::tween::StopAll();
    if (currentStep >= 0 && static_cast<std::size_t>(currentStep) < tutorialObjects.size()) {
        auto& element = tutorialObjects[static_cast<std::size_t>(currentStep)].animatingObject;
        if (element) element->transform().SetLocalScale({1.0f, 1.0f, 0.0f});
    }
    if (txtTutorial) txtTutorial->text.clear();
    if (hintPanel) hintPanel->SetActive(false);
    ShowNextStep();
}

void TutorialController::ShowNextStep() {
    ++currentStep;
    // The last entry is never shown as a hint: its place is the play button's.
    if (currentStep >= static_cast<int>(tutorialObjects.size()) - 1) {
        if (playButton) playButton->SetActive(true);
        return;
    }
    ShowHint(tutorialObjects[static_cast<std::size_t>(currentStep)]);
}

void TutorialController::EndTutorial() {
    Profile::SetTutorialDue(false);
    if (playButton) playButton->SetActive(false);
    if (GamePlayController* controller = GamePlayController::SharedInstance()) controller->OnGameWin();
}

}  // namespace mission
