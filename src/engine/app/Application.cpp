#include "engine/app/Application.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"

extern char** environ;

namespace engine {

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        case RuntimePlatform::Desktop: return "desktop";
    }
    return "android";
}

bool ParseRuntimePlatform(std::string_view name, RuntimePlatform& platform) {
    for (RuntimePlatform candidate :
         {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Desktop}) {
        if (RuntimePlatformName(candidate) == name) {
            platform = candidate;
            return true;
        }
    }
    return false;
}

ApplicationState::ApplicationState(ApplicationSettings settings, std::filesystem::path dataDir)
    : settings_(std::move(settings)), dataDir_(std::move(dataDir)) {}

// Openers outlive the state that launched them (a browser may run for hours);
// whichever state comes next reaps them, and the process's end hands the
// rest to init. Main thread only, as every launch is.
std::vector<int>& ApplicationState::Launched() {
    static std::vector<int> launched;
    return launched;
}

// Never waits: quitting must not hang on a browser that is still open.
ApplicationState::~ApplicationState() { ReapLaunches(); }

bool ApplicationState::IsLaunchable(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "market://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

void ApplicationState::OpenURL(std::string_view url) {
    std::string text(url);
    openedUrls_.push_back(text);
    Trace::Emit("url", {{"url", text}});
    if (settings_.urlOpener.empty() || text.empty()) return;
    if (!IsLaunchable(text)) {
        Debug::LogWarning("OpenURL: not opening a link of this scheme: " + text);
        return;
    }
    Launch(text);
}

// The link is one argument of its own, never a shell command line: whatever
// the text holds, no shell ever sees it.
void ApplicationState::Launch(const std::string& url) {
    ReapLaunches();
    std::string program = settings_.urlOpener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The opener gets the standard streams and nothing else of ours: every
    // other descriptor (trace, database, sockets of any library) is closed in
    // it, whether or not whoever opened it asked for close-on-exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        Debug::LogError("OpenURL: could not start " + program + ": " + std::strerror(result));
        return;
    }
    Launched().push_back(pid);
}

void ApplicationState::ReapLaunches() {
    std::vector<int> running;
    for (int pid : Launched()) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        while (done < 0 && errno == EINTR) done = waitpid(pid, &status, WNOHANG);
        if (done == 0) running.push_back(pid);
    }
    Launched() = std::move(running);
}

namespace {
ApplicationState& CurrentApplication() { return Service<ApplicationState>::Get(); }
}  // namespace

const std::string& Application::productName() { return CurrentApplication().settings().productName; }
const std::string& Application::identifier() { return CurrentApplication().settings().identifier; }
const std::string& Application::version() { return CurrentApplication().settings().version; }
RuntimePlatform Application::platform() { return CurrentApplication().settings().platform; }
std::string Application::persistentDataPath() { return CurrentApplication().dataDir().string(); }
void Application::OpenURL(std::string_view url) { CurrentApplication().OpenURL(url); }
void Application::Quit() { CurrentApplication().RequestQuit(); }
bool Application::isPaused() { return CurrentApplication().paused(); }

}  // namespace engine
