#include "engine/input/Input.h"

#include "engine/core/Services.h"

namespace engine {

void InputState::SetButton(std::string_view name, bool held) {
    auto it = feed_.find(name);
    if (it == feed_.end()) feed_.emplace(std::string(name), held);
    else it->second = held;
}

void InputState::SetAxis(std::string_view name, float value) {
    auto it = axisFeed_.find(name);
    if (it == axisFeed_.end()) axisFeed_.emplace(std::string(name), value);
    else it->second = value;
}

float InputState::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void InputState::Sample() {
    keysDown_ = std::move(queuedKeys_);
    queuedKeys_.clear();
    previous_ = std::move(held_);
    held_ = feed_;
    axes_ = axisFeed_;
    if (IsCovered()) {
        // What the player does on an overlay is the overlay's: the game sees nothing held.
        keysDown_.clear();
        held_.clear();
        axes_.clear();
    }
}

namespace {
bool Lookup(const std::map<std::string, bool, std::less<>>& map, std::string_view name) {
    auto it = map.find(name);
    return it != map.end() && it->second;
}
InputState& CurrentInput() { return Service<InputState>::Get(); }
}  // namespace

bool InputState::GetButton(std::string_view name) const { return Lookup(held_, name); }
bool InputState::GetButtonDown(std::string_view name) const { return Lookup(held_, name) && !Lookup(previous_, name); }
bool InputState::GetButtonUp(std::string_view name) const { return !Lookup(held_, name) && Lookup(previous_, name); }

bool Input::GetKeyDown(KeyCode key) { return CurrentInput().GetKeyDown(key); }
bool Input::GetButton(std::string_view name) { return CurrentInput().GetButton(name); }
bool Input::GetButtonDown(std::string_view name) { return CurrentInput().GetButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return CurrentInput().GetButtonUp(name); }
float Input::GetAxis(std::string_view name) { return CurrentInput().GetAxis(name); }
bool Input::IsCovered() { return Service<InputState>::Find() && CurrentInput().IsCovered(); }

CursorLockMode Cursor::lockState() { return CurrentInput().lockState; }
void Cursor::SetLockState(CursorLockMode mode) { CurrentInput().lockState = mode; }
bool Cursor::visible() { return CurrentInput().cursorVisible; }
void Cursor::SetVisible(bool visible) { CurrentInput().cursorVisible = visible; }

ScreenOrientation Screen::orientation() { return CurrentInput().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { CurrentInput().orientation = orientation; }

}  // namespace engine
