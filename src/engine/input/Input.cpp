/*
 * Carries player input from whoever feeds it to the game code that reads it. SetButton and SetAxis
 * write to feed arrays indexed by InputId, and Sample copies these into the arrays that the reads
 * use, so a fed value stays unseen until the next Sample. Button edges compare the last two
 * samples, so a second Sample in one frame would lose them. The static classes at the end forward
 * to the current InputState service.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/Services.h"

namespace engine {

InputId InputId::Of(std::string_view name) {
    // Tests run engines on several threads; a name's number is the same for all of them.
    static std::mutex lock;
    static std::map<std::string, std::uint32_t, std::less<>> numbers;
    std::lock_guard<std::mutex> held(lock);
    auto it = numbers.find(name);
    // size() is read before the insertion, so ids run 0, 1, 2 without gaps and can index the
    // arrays directly.
    if (it == numbers.end()) it = numbers.emplace(std::string(name), static_cast<std::uint32_t>(numbers.size())).first;
    return InputId(it->second);
}

void InputState::SetButton(InputId button, bool held) {
    // Feeding id 3 first makes four entries, with 0 to 2 released.
    if (button.index() >= feed_.size()) feed_.resize(button.index() + 1, 0);
    feed_[button.index()] = held ? 1 : 0;
}

void InputState::SetAxis(InputId axis, float value) {
    if (axis.index() >= axisFeed_.size()) axisFeed_.resize(axis.index() + 1, 0.0f);
    axisFeed_[axis.index()] = value;
}

void InputState::Sample() {
    keysDown_ = std::move(queuedKeys_);
    // A moved-from set has unspecified contents; clearing it keeps a press to one sample.
    queuedKeys_.clear();
    // Must precede the copy below, which overwrites held_.
    previous_.swap(held_);
    held_ = feed_;
    axes_ = axisFeed_;
    // The feeds stay untouched, so a button held throughout reads as up when covering starts and
    // as down again afterwards.
    if (IsCovered()) {
        // What the player does on an overlay is the overlay's: the game sees nothing held.
        keysDown_.clear();
        std::fill(held_.begin(), held_.end(), std::uint8_t{0});
        std::fill(axes_.begin(), axes_.end(), 0.0f);
    }
}

namespace {
InputState& CurrentInput() { return Service<InputState>::Get(); }
}  // namespace

bool Input::GetButton(InputId button) { return CurrentInput().GetButton(button); }
bool Input::GetButtonDown(InputId button) { return CurrentInput().GetButtonDown(button); }
bool Input::GetButtonUp(InputId button) { return CurrentInput().GetButtonUp(button); }
float Input::GetAxis(InputId axis) { return CurrentInput().GetAxis(axis); }

bool Input::GetKeyDown(KeyCode key) { return CurrentInput().GetKeyDown(key); }
bool Input::GetButton(std::string_view name) { return CurrentInput().GetButton(name); }
bool Input::GetButtonDown(std::string_view name) { return CurrentInput().GetButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return CurrentInput().GetButtonUp(name); }
float Input::GetAxis(std::string_view name) { return CurrentInput().GetAxis(name); }
bool Input::IsCovered() { return Service<InputState>::Find() && CurrentInput().IsCovered(); }

// Cursor and orientation values bypass Sample: a write shows at the next read.
CursorLockMode Cursor::lockState() { return CurrentInput().lockState; }
void Cursor::SetLockState(CursorLockMode mode) { CurrentInput().lockState = mode; }
bool Cursor::visible() { return CurrentInput().cursorVisible; }
void Cursor::SetVisible(bool visible) { CurrentInput().cursorVisible = visible; }

ScreenOrientation Screen::orientation() { return CurrentInput().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { CurrentInput().orientation = orientation; }

}  // namespace engine
