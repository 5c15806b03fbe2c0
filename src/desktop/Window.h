// The desktop window: SDL2 video, the mouse and the keyboard. It presents the
// frame painter's picture and feeds what the person does into the engine's
// input exactly as the phone's touch layer would: a click reaches the topmost
// control under the pointer, Escape is the back key, and in a mission (while
// the game locks the cursor) W A S D walk, the mouse turns, the left button
// fires, R reloads, G throws, 1-7 pick weapons, Q the next one, P pauses and
// H heals. Whenever the game shows controls over the fight (a tutorial panel,
// a dialog) the pointer is free and a click presses them; Tab frees it for
// the HUD's own buttons, and a click that reaches no control takes the view
// back. Minimising the window sends the game to the background; closing it
// asks the game to quit.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/runtime/Engine.h"
#include "desktop/FramePainter.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace desktop {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    std::string title = "Outpost Strike";
    /// Off while the autoplayer plays: it holds the mission's controls (walk, look, fire, the
    /// kit's buttons) itself, and the keyboard and mouse must not set them back every frame.
    /// Clicks on the menus, the back key and closing the window work either way.
    bool missionControls = true;
    /// The canvas whose controls stay under a locked pointer (the fight's HUD, reached
    /// with Tab); any other control shown while the game locks the pointer frees it.
    std::string hudCanvas;
};

class Window {
public:
    /// The smallest and largest width or height a window may have, in pixels.
    static constexpr int MIN_SIDE = 16;
    static constexpr int MAX_SIDE = 8192;
    /// Degrees the view turns per pixel of mouse travel.
    static constexpr float LOOK_DEGREES_PER_PIXEL = 0.18f;

    /// Opens the window; null with the reason in `error` when there is no display or SDL fails.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Hands the events that arrived since the last call to the engine's input
    /// (call it before a frame); false once the window has been closed.
    bool PumpEvents(engine::Engine& engine);
    /// Paints the engine's present state and shows it.
    void Draw(engine::Engine& engine);
    /// Writes the last frame drawn as a PNG through the engine's encoder.
    bool SaveScreenshot(const std::filesystem::path& path, std::string& error) const;

    FramePainter& painter() { return painter_; }
    /// The display's refresh rate in frames per second (60 when it does not say).
    double refreshRate() const { return refreshRate_; }
    bool closed() const { return closed_; }

private:
    Window(const WindowSettings& settings);
    void Handle(const SDL_Event& event, engine::Engine& engine);
    void Hold(const char* button, bool held, engine::Engine& engine);
    void Click(glm::vec2 point, bool down, engine::Engine& engine);
    void UpdateCursor(engine::Engine& engine);
    bool ControlsOverFight(engine::Engine& engine) const;

    FramePainter painter_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* picture_ = nullptr;  // the painter's frame, seen as an SDL surface
    double refreshRate_ = 60.0;
    bool missionControls_ = true;
    bool closed_ = false;
    bool relative_ = false;
    std::string hudCanvas_;
    bool freed_ = false;  // Tab: the pointer out of the view while the game would lock it
    bool warnedEarlyClose_ = false;  // a rewarded video's close pressed once before its end
    float lookPixels_ = 0;
    float lookPixelsY_ = 0;
    glm::vec2 pointer_{-1.0f};
    engine::Ref<engine::Selectable> pressed_;
    // Buttons pressed and released between two frames still count as pressed in one.
    std::set<std::string> heldThisBatch_;
    std::set<std::string> releaseNextBatch_;
    int moveX_[2] = {0, 0};
    int moveY_[2] = {0, 0};
};

}  // namespace desktop
