// The application as the device sees it: who we are (name, identifier,
// version, platform), where our data lives, opening links, quitting, and
// being sent to the background and back.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

/// "android", "ios", "desktop": the names the settings and the command line use.
std::string_view RuntimePlatformName(RuntimePlatform platform);
/// Parses a name of RuntimePlatformName; false for anything else.
bool ParseRuntimePlatform(std::string_view name, RuntimePlatform& platform);

struct ApplicationSettings {
    std::string productName;
    std::string identifier;
    std::string version;
    RuntimePlatform platform = RuntimePlatform::Android;
    /// Program that opens links on a desktop (found on PATH, run without a shell);
    /// empty: links are only recorded, as in every headless run.
    std::string urlOpener;
};

/// The engine's application state; game code uses the static forms of Application.
class ApplicationState {
public:
    ApplicationState(ApplicationSettings settings, std::filesystem::path dataDir);
    ~ApplicationState();

    const ApplicationSettings& settings() const { return settings_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    /// Every URL asked to be opened, in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void OpenURL(std::string_view url);
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    /// What quitting does: the engine that owns this state ends its loop (set at its start).
    void SetQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
    /// Application::Quit: hands over to the quit handler; without one, nothing stops.
    void RequestQuit() {
        if (quit_) quit_();
    }

    /// Schemes a link may have to reach the system opener.
    static bool IsLaunchable(std::string_view url);

private:
    void Launch(const std::string& url);
    /// Reaps the openers that have ended; never waits for one.
    static void ReapLaunches();
    static std::vector<int>& Launched();  // opener processes not yet reaped, of every state

    ApplicationSettings settings_;
    std::filesystem::path dataDir_;
    std::vector<std::string> openedUrls_;
    bool paused_ = false;
    std::function<void()> quit_;
};

class Application {
public:
    static const std::string& productName();
    static const std::string& identifier();
    static const std::string& version();
    static RuntimePlatform platform();
    /// The persistent data folder (prefs, caches).
    static std::string persistentDataPath();
    /// Records the URL in the trace; a desktop with an opener set launches it.
    static void OpenURL(std::string_view url);
    /// Ends the run after the current frame (stored preferences are committed).
    static void Quit();
    static bool isPaused();
};

}  // namespace engine
