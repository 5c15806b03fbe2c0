// What the player does, sampled once per frame (step 4): the back key, the
// kit's touch buttons by name, the pointer's lock and visibility, the device's
// orientation. The autoplayer, tests and a desktop window feed it the same way.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace engine {

enum class KeyCode { Escape };  // Escape is the phone's back key

enum class CursorLockMode { None, Locked, Confined };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// A button's or axis's number. Each name is numbered once for the process, so a frame's reads and
/// its sample index small arrays rather than comparing strings: look a name up once (at the call
/// site, kept in a constant) and read by its id. Names are code constants; there are a few dozen.
class InputId {
public:
    /// The name's number, given on its first look-up. Safe from any thread.
    static InputId Of(std::string_view name);
    std::uint32_t index() const { return index_; }
    friend bool operator==(InputId, InputId) = default;

private:
    explicit InputId(std::uint32_t index) : index_(index) {}
    std::uint32_t index_;
};

/// The engine's input state. Feeding calls may come at any time on the main
/// thread; reads see what was sampled at the start of the frame.
class InputState {
public:
    // Feeding.
    /// A press of key, seen as down in the next sampled frame.
    void PressKey(KeyCode key) { queuedKeys_.insert(key); }
    /// Holds or releases the touch button of that name.
    void SetButton(InputId button, bool held);
    void SetButton(std::string_view name, bool held) { SetButton(InputId::Of(name), held); }
    /// Sets a stick or look axis of that name (-1..1 for sticks; look axes in degrees per frame).
    void SetAxis(InputId axis, float value);
    void SetAxis(std::string_view name, float value) { SetAxis(InputId::Of(name), value); }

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
    bool GetButton(InputId button) const { return Held(held_, button); }
    /// True in the first sampled frame the button is held.
    bool GetButtonDown(InputId button) const { return Held(held_, button) && !Held(previous_, button); }
    bool GetButtonUp(InputId button) const { return !Held(held_, button) && Held(previous_, button); }
    /// The axis as sampled this frame; 0 for an axis never fed.
    float GetAxis(InputId axis) const { return axis.index() < axes_.size() ? axes_[axis.index()] : 0.0f; }
    bool GetButton(std::string_view name) const { return GetButton(InputId::Of(name)); }
    bool GetButtonDown(std::string_view name) const { return GetButtonDown(InputId::Of(name)); }
    bool GetButtonUp(std::string_view name) const { return GetButtonUp(InputId::Of(name)); }
    float GetAxis(std::string_view name) const { return GetAxis(InputId::Of(name)); }

    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;

private:
    static bool Held(const std::vector<std::uint8_t>& buttons, InputId button) {
        return button.index() < buttons.size() && buttons[button.index()] != 0;
    }

    int overlays_ = 0;
    std::set<KeyCode> queuedKeys_;
    std::set<KeyCode> keysDown_;
    // By InputId; an id past an array's end reads as released, or 0. Sized by what is fed, so
    // the sample copies a few bytes and, after the first frames, never allocates.
    std::vector<std::uint8_t> feed_;      // what the feeder holds now
    std::vector<std::uint8_t> held_;      // sampled this frame
    std::vector<std::uint8_t> previous_;  // sampled the frame before
    std::vector<float> axisFeed_;
    std::vector<float> axes_;
};

/// Static forms for game code.
class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static bool GetButton(InputId button);
    static bool GetButtonDown(InputId button);
    static bool GetButtonUp(InputId button);
    static float GetAxis(InputId axis);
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
