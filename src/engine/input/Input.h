// What the player does, sampled once per frame (step 4): the back key, the
// kit's touch buttons by name, the pointer's lock and visibility, the device's
// orientation. The autoplayer, tests and a desktop window feed it the same way.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode { Escape };  // Escape is the phone's back key

enum class CursorLockMode { None, Locked, Confined };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// The engine's input state. Feeding calls may come at any time on the main
/// thread; reads see what was sampled at the start of the frame.
class InputState {
public:
    // Feeding.
    /// A press of key, seen as down in the next sampled frame.
    void PressKey(KeyCode key) { queuedKeys_.insert(key); }
    /// Holds or releases the touch button of that name.
    void SetButton(std::string_view name, bool held);
    /// Sets a stick or look axis of that name (-1..1 for sticks; look axes in degrees per frame).
    void SetAxis(std::string_view name, float value);

    /// A full-screen overlay (a shown ad) goes over the game: while one covers the
    /// screen, taps, touch buttons and the back key reach it, not the game, as on a
    /// phone. Counted, so each overlay removes only itself.
    void AddOverlay() { ++overlays_; }
    void RemoveOverlay() {
        if (overlays_ > 0) --overlays_;
    }
    bool IsCovered() const { return overlays_ > 0; }

    /// Frame step 4.
    void Sample();

    // Reading.
    bool GetKeyDown(KeyCode key) const { return keysDown_.count(key) > 0; }
    /// True while the button is held (as sampled this frame).
    bool GetButton(std::string_view name) const;
    /// True in the first sampled frame the button is held.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    /// The axis as sampled this frame; 0 for an axis never fed.
    float GetAxis(std::string_view name) const;

    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;

private:
    int overlays_ = 0;
    std::set<KeyCode> queuedKeys_;
    std::set<KeyCode> keysDown_;
    std::map<std::string, bool, std::less<>> feed_;     // what the feeder holds now
    std::map<std::string, bool, std::less<>> held_;     // sampled this frame
    std::map<std::string, bool, std::less<>> previous_; // sampled the frame before
    std::map<std::string, float, std::less<>> axisFeed_;
    std::map<std::string, float, std::less<>> axes_;
};

/// Static forms for game code.
class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetAxis(std::string_view name);
    /// True while a full-screen overlay takes the input (no engine: false).
    static bool IsCovered();
};

class Cursor {
public:
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
};

class Screen {
public:
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
};

}  // namespace engine
