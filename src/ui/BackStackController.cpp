// Screens are held by weak reference: a screen destroyed while on the stack
// reads as missing and is skipped when it would be hidden or shown.
#include "ui/BackStackController.h"

#include <string>

#include "crosspromo/CrossPromoManager.h"
#include "engine/Behaviour.h"
#include "engine/scene/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/scene/Shared.h"

namespace ui {

namespace {

void Show(const engine::Ref<engine::GameObject>& screen) {
    if (screen) screen->SetActive(true);
}

void Hide(const engine::Ref<engine::GameObject>& screen) {
    if (screen) screen->SetActive(false);
}

}  // namespace

// Takes the address of the reference GetOrCreate returns, so the result is not null. Null checks
// at call sites guard nothing further.
BackStackController* BackStackController::SharedInstance() {
    return &engine::SharedSlot<BackStackController>::GetOrCreate("BackStackController");
}

void BackStackController::Awake() { engine::SharedSlot<BackStackController>::Claim(*this, true); }

void BackStackController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

// Decides who gets the key press, in order: the more-games view, the stack, the mission. With
// MISSION_SCENE at 2, scenes 0 and 1 pop a screen, while scene 2 and later raise BackInMission and
// leave the stack alone.
void BackStackController::OnBackKey() {
    // While the more-games view is up the press is swallowed here, otherwise the menu under it
    // would be popped unseen.
    if (auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance();
        crossPromo && crossPromo->IsMoreGamesDisplayed())
        return;
    if (engine::SceneManager::ActiveSceneIndex() < MISSION_SCENE) {
        PopScene();
        return;
    }
    BackInMission().Invoke();
}

void BackStackController::PushScene(engine::Ref<engine::GameObject> newMenuGO, bool hidePrev) {
    if (!newMenuGO) return;
    // Only the top is compared, so a screen lying deeper in the stack can be pushed again and then
    // has two entries.
    if (!menuStack.empty() && menuStack.back() == newMenuGO) return;
    if (!menuStack.empty() && hidePrev) Hide(menuStack.back());
    newMenuGO->SetActive(true);
    menuStack.emplace_back(newMenuGO);
}

void BackStackController::PopScene() {
    // Read before the emptiness check because the log line needs it. It is nullptr for an empty
    // stack and for a destroyed top, hence the guarded name.
    engine::GameObject* top = Peak();
    engine::Debug::Log("Peak : " + (top ? top->name() : std::string()) + "  count :    " +
                       std::to_string(menuStack.size()));
    if (menuStack.empty()) return;
    engine::Debug::Log("Menu Stack : " + std::to_string(menuStack.size()));
    if (menuStack.size() >= 2) {
        // A copy, not a reference into the vector: pop_back destroys the element, and Hide still
        // needs the screen afterwards.
        const engine::Ref<engine::GameObject> popped = menuStack.back();
        menuStack.pop_back();
        Hide(popped);
        Show(menuStack.back());
        return;
    }
    // Here exactly one entry is left. A destroyed one gives a null top, so it fails the name test
    // and is dropped, leaving the stack empty.
    if (top && top->name() == MAIN_MENU_NAME) return;
    const engine::Ref<engine::GameObject> popped = menuStack.back();
    menuStack.pop_back();
    Hide(popped);
}

void BackStackController::ReplaceAllWithScene(engine::Ref<engine::GameObject> menuGO) {
    if (!menuStack.empty()) Hide(menuStack.back());
    menuStack.clear();
    // A missing menuGO still costs the old stack: the top is already hidden and the entries are
    // gone.
    if (!menuGO) return;
    menuGO->SetActive(true);
    menuStack.emplace_back(menuGO);
}

// Since menuGo is not pushed, Peak returns nullptr afterwards and a back press in a menu scene
// does not close it.
void BackStackController::Replace(engine::Ref<engine::GameObject> menuGo) {
    if (!menuStack.empty()) Hide(menuStack.back());
    menuStack.clear();
    if (menuGo) menuGo->SetActive(true);
}

// The function-local static is built on the first call, so listeners can subscribe before any
// controller exists.
engine::Event<>& BackStackController::BackInMission() {
    static engine::Event<> backInMission;
    return backInMission;
}

engine::GameObject* BackStackController::Peak() const { return menuStack.empty() ? nullptr : menuStack.back().get(); }

}  // namespace ui
