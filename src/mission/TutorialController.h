// The first mission's hints: a fixed sequence of texts, each with an element
// of the screen it explains, then a play button that ends the tutorial for
// good and counts as a cleared mission. It belongs to the mission scene.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/core/Messages.h"

namespace mission {

struct TutorialObject {
    std::string tutorialText;
    engine::Ref<engine::GameObject> animatingObject;
    /// Scaled seconds the hint stays.
    float delay = 0;
};

class TutorialController : public engine::Behaviour {
public:
    static TutorialController* SharedInstance();

    engine::Ref<engine::Text> txtTutorial;
    engine::Ref<engine::GameObject> hintPanel;
    std::vector<TutorialObject> tutorialObjects;
    engine::Ref<engine::GameObject> playButton;
    int currentStep = 0;

    void StartTutorial();
    void ResetText();
    void ShowNextStep();
    void EndTutorial();

    void Awake() override;
    const engine::MessageTable* Messages() const override;

    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_TIME = 0.3f;

private:
    void ShowHint(const TutorialObject& hint);
    void Pulse(engine::GameObject& element);
    engine::Event<>::Connection tutorialStarts_;
};

}  // namespace mission
