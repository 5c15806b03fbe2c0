#include "desktop/Window.h"

#include <SDL.h>

#include <fstream>

#include "engine/image/Png.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "desktop/AdPainter.h"
#include "desktop/SdlAudio.h"
#include "platform/ads/SimulatedNetwork.h"

namespace desktop {
namespace {

// The kit's touch buttons, by key.
const char* ButtonForKey(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_R: return "Reload";
        case SDL_SCANCODE_G: return "Grenade";
        case SDL_SCANCODE_Q: return "Next Weapon";
        case SDL_SCANCODE_P: return "Pause";
        case SDL_SCANCODE_H: return "Heal";
        case SDL_SCANCODE_1: return "Weapon 1";
        case SDL_SCANCODE_2: return "Weapon 2";
        case SDL_SCANCODE_3: return "Weapon 3";
        case SDL_SCANCODE_4: return "Weapon 4";
        case SDL_SCANCODE_5: return "Weapon 5";
        case SDL_SCANCODE_6: return "Weapon 6";
        case SDL_SCANCODE_7: return "Weapon 7";
        default: return nullptr;
    }
}

const char* const FIRE = "Fire";

}  // namespace

Window::Window(const WindowSettings& settings)
    : painter_(settings.width, settings.height), missionControls_(settings.missionControls), hudCanvas_(settings.hudCanvas) {}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    if (settings.width < MIN_SIDE || settings.height < MIN_SIDE || settings.width > MAX_SIDE || settings.height > MAX_SIDE) {
        error = "window size out of range (" + std::to_string(MIN_SIDE) + ".." + std::to_string(MAX_SIDE) + ")";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a person
    // who gets no window must hear so, unless they asked for such a driver.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "cannot open a window: no display (is DISPLAY set?)";
        return nullptr;
    }
    // The window's surface is a plain framebuffer (X11 shared memory), never a
    // GPU renderer that SDL would otherwise pick for it: the picture is made on the CPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<Window> window(new Window(settings));
    if (!window->painter_.error().empty()) {
        error = window->painter_.error();
        return nullptr;
    }
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                       settings.height, SDL_WINDOW_SHOWN);
    // The picture is made on the CPU, so it goes to the window's own surface:
    // no GPU driver (and none of its threads) takes part.
    engine::Texture2D& frame = window->painter_.frame();
    if (window->window_)
        window->picture_ = SDL_CreateRGBSurfaceWithFormatFrom(frame.Pixels().data(), frame.Width(), frame.Height(), 32,
                                                              frame.Width() * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!window->picture_ || !SDL_GetWindowSurface(window->window_)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window->window_), &mode) == 0 && mode.refresh_rate > 0)
        window->refreshRate_ = mode.refresh_rate;
    return window;
}

Window::~Window() {
    if (relative_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (picture_) SDL_FreeSurface(picture_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents(engine::Engine& engine) {
    for (const std::string& name : releaseNextBatch_) engine.input().SetButton(name, false);
    releaseNextBatch_.clear();
    heldThisBatch_.clear();
    lookPixels_ = 0;
    lookPixelsY_ = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, engine);
    if (missionControls_) {
        engine::InputState& input = engine.input();
        input.SetAxis("Horizontal", static_cast<float>(moveX_[1] - moveX_[0]));
        input.SetAxis("Vertical", static_cast<float>(moveY_[1] - moveY_[0]));
        input.SetAxis("Look X", relative_ ? lookPixels_ * LOOK_DEGREES_PER_PIXEL : 0.0f);
        // Up is positive for the aim; the mouse's y grows downwards.
        input.SetAxis("Look Y", relative_ ? -lookPixelsY_ * LOOK_DEGREES_PER_PIXEL : 0.0f);
    }
    if (!engine.input().IsCovered()) warnedEarlyClose_ = false;
    UpdateCursor(engine);
    return !closed_;
}

void Window::Hold(const char* button, bool held, engine::Engine& engine) {
    if (!missionControls_) return;
    if (held) {
        heldThisBatch_.insert(button);
        releaseNextBatch_.erase(button);
        engine.input().SetButton(button, true);
    } else if (heldThisBatch_.count(button)) {
        releaseNextBatch_.insert(button);  // let the next frame see it held first
    } else {
        engine.input().SetButton(button, false);
    }
}

void Window::Handle(const SDL_Event& event, engine::Engine& engine) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            // Minimised is the phone's app sent to the background.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SetApplicationPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine.SetApplicationPaused(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Scancode key = event.key.keysym.scancode;
            if (key == SDL_SCANCODE_ESCAPE) {
                if (down && !event.key.repeat) engine.input().PressKey(engine::KeyCode::Escape);
            } else if (key == SDL_SCANCODE_TAB) {
                if (down && !event.key.repeat && missionControls_) freed_ = !freed_;
            } else if (key == SDL_SCANCODE_A) moveX_[0] = down;
            else if (key == SDL_SCANCODE_D) moveX_[1] = down;
            else if (key == SDL_SCANCODE_S) moveY_[0] = down;
            else if (key == SDL_SCANCODE_W) moveY_[1] = down;
            else if (const char* button = ButtonForKey(key); button && !(down && event.key.repeat)) Hold(button, down, engine);
            break;
        }
        case SDL_MOUSEMOTION:
            if (relative_) {
                lookPixels_ += static_cast<float>(event.motion.xrel);
                lookPixelsY_ += static_cast<float>(event.motion.yrel);
            }
            pointer_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            if (relative_) Hold(FIRE, event.type == SDL_MOUSEBUTTONDOWN, engine);
            else Click({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, event.type == SDL_MOUSEBUTTONDOWN, engine);
            break;
        default:
            break;
    }
}

// A click is a press and a release on the same control, as a tap is.
void Window::Click(glm::vec2 point, bool down, engine::Engine& engine) {
    pointer_ = point;
    if (engine.input().IsCovered()) {  // a shown ad takes every tap while it is up
        pressed_ = nullptr;
        const glm::vec4 close = AdCloseButton(painter_.width(), painter_.height());
        if (down || point.x < close.x || point.x > close.z || point.y < close.y || point.y > close.w) return;
        // As the networks do: a rewarded video closed before its end pays nothing, and says so first.
        if (RewardStillToCome() && !warnedEarlyClose_) warnedEarlyClose_ = ShownAdClosable();
        else if (platform::ads::SimulatedNetwork::CloseShownAd()) warnedEarlyClose_ = false;
        return;
    }
    const auto elements = CollectUi(engine.world(), painter_.width(), painter_.height());
    engine::Selectable* under = SelectableAt(elements, point);
    if (down) {
        pressed_ = under;
        // Freed with Tab, a click beside every control goes back to the fight.
        if (!under && freed_) freed_ = false;
        return;
    }
    engine::Selectable* pressed = pressed_.get();
    pressed_ = nullptr;
    if (!pressed || pressed != under) return;
    if (auto* button = dynamic_cast<engine::Button*>(pressed)) button->Click();
    else if (auto* toggle = dynamic_cast<engine::Toggle*>(pressed)) toggle->Click();
}

// Whether a control that is not the HUD's is on screen and reachable: the
// tutorial's play button, a dialog over the fight. A person must be able to
// point at it, so the pointer is free while it shows.
bool Window::ControlsOverFight(engine::Engine& engine) const {
    const auto elements = CollectUi(engine.world(), painter_.width(), painter_.height());
    for (const UiElement& element : elements) {
        const engine::Selectable* control = element.object->GetComponent<engine::Selectable>();
        if (!control || !control->IsInteractable()) continue;
        if (!hudCanvas_.empty() && element.object->transform().root().gameObject().name() == hudCanvas_) continue;
        const glm::vec4 box = element.quad.Bounds();
        if (SelectableAt(elements, {(box.x + box.z) * 0.5f, (box.y + box.w) * 0.5f}) == control) return true;
    }
    return false;
}

// The lock holds while the game runs. The game stops time for every pause,
// result screen and shown ad, and those must take clicks, so at time scale 0
// the pointer is free whatever the lock says; so it is while the game shows
// controls over the fight, and while the person has freed it with Tab.
void Window::UpdateCursor(engine::Engine& engine) {
    const bool wanted = engine.input().lockState == engine::CursorLockMode::Locked && engine.time().timeScale > 0.0f;
    if (!wanted) freed_ = false;  // the next fight starts with the view in hand
    const bool locked = wanted && !freed_ && !ControlsOverFight(engine);
    if (locked != relative_) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        relative_ = locked;
        if (!locked && missionControls_) engine.input().SetButton(FIRE, false);
    }
    SDL_ShowCursor(!locked && engine.input().cursorVisible ? SDL_ENABLE : SDL_DISABLE);
}

void Window::Draw(engine::Engine& engine) {
    PointerLook look;
    if (!relative_) {
        look.at = pointer_;
        look.pressed = pressed_.get();
    }
    look.warnEarlyClose = warnedEarlyClose_;
    painter_.Paint(engine, look);
    if (auto* audio = dynamic_cast<SdlAudio*>(&engine.audio())) {
        audio->Refresh();
        if (painter_.world().shotsStarted()) audio->Cue("shot", 0.45f);
        for (int i = 0; i < painter_.world().blastsStarted(); ++i) audio->Cue("blast", 0.8f);
    }
    // The window's surface may be replaced (a resize, the desktop's doing): asked for every frame.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        SDL_BlitScaled(picture_, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window_);
    }
}

bool Window::SaveScreenshot(const std::filesystem::path& path, std::string& error) const {
    const std::vector<uint8_t> png = engine::Png::Encode(painter_.frame());
    if (png.empty()) {
        error = "cannot encode the frame";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace desktop
