// The stack of screens opened over one another, so that a back button or the
// device's back key closes the top one and uncovers the one below; it also
// routes the back key (pop in the splash and menu scenes, pause or resume in
// the mission scene). Kept for the whole run.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Behaviour.h"

namespace ui {

class BackStackController : public engine::Behaviour {
public:
    /// The shared instance; the first call with none alive creates one (an
    /// object "BackStackController" kept across loads) with an empty stack.
    static BackStackController* SharedInstance();

    /// Shows newMenuGO and pushes it, hiding the current top first when
    /// hidePrev is set. Nothing when newMenuGO is already on top (or missing).
    void PushScene(engine::Ref<engine::GameObject> newMenuGO, bool hidePrev);
    /// Logs the top and the count; pops and hides the top and shows the one
    /// below it; a lone screen named "MainMenu" is never popped.
    void PopScene();
    /// Hides the top, empties the stack and pushes menuGO (shown).
    void ReplaceAllWithScene(engine::Ref<engine::GameObject> menuGO);
    /// Hides the top, empties the stack and shows menuGo outside it.
    void Replace(engine::Ref<engine::GameObject> menuGo);
    /// The top screen, or nullptr when the stack is empty (or its top was destroyed).
    engine::GameObject* Peak() const;
    std::size_t Count() const { return menuStack.size(); }

    /// Top last pushed.
    std::vector<engine::Ref<engine::GameObject>> menuStack;

    void Awake() override;
    void Update() override;

    static constexpr const char* MAIN_MENU_NAME = "MainMenu";
    /// Scenes below this build index pop on the back key; from it on the key toggles pause.
    static constexpr int MISSION_SCENE = 2;
    /// Heard when the back key is pressed in the mission scene (the menu controller pauses or resumes).
    static engine::Event<>& BackInMission();
    /// What the back key calls on the menu controller's object in the mission scene.
    static constexpr const char* TOGGLE_PAUSE_MESSAGE = "ToggleGamePause";

private:
    void OnBackKey();
};

}  // namespace ui
