// Scene 0: the managers that live for the whole run, and the splash loader
// with its version label and loading bar.
#include "ads/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "engine/audio/AudioSource.h"
#include "shell/AudioManager.h"
#include "content/ConfigurationData.h"
#include "content/Scenes.h"
#include "content/UiBuild.h"
#include "content/CrossPromoContent.h"
#include "ads/ServerData.h"
#include "data/Configuration.h"
#include "shell/SessionTime.h"
#include "shell/SplashLoader.h"
#include "ui/BackStackController.h"

using analytics::AnalyticsManager;
using ui::BackStackController;
using shell::AudioManager;
using shell::SessionTime;

namespace content {

namespace {

/// The kept audio manager with its two sources; the sources are its children, so they stay with it.
void BuildAudio() {
    auto& object = engine::GameObject::Create("AudioManager");
    auto& audio = object.AddComponent<AudioManager>();
    audio.musicSource = &engine::GameObject::Create("Music", &object).AddComponent<engine::AudioSource>();
    audio.sfxSource = &engine::GameObject::Create("Effects", &object).AddComponent<engine::AudioSource>();
    audio.musicSource->volume = 0.6f;
    auto clip = [](const char* name, float seconds) { return std::make_shared<engine::AudioClip>(name, seconds); };
    audio.buttonClip = clip("button_click", 0.15f);
    audio.levelButtonClip = clip("level_button", 0.25f);
    audio.gameOverClip = clip("game_over", 2.5f);
    audio.gameCompleteClip = clip("game_complete", 3.0f);
    audio.menuBGClip = clip("menu_theme", 96.0f);
    audio.gamePlayBGClip = clip("mission_theme", 142.0f);
}

/// The session clock: a corner label over every scene, kept from here on by its own
/// component; it takes no taps. It sits left of the corner the mission's pause button
/// holds, above the grenade icon's column, so it covers neither.
void BuildSessionClock() {
    auto& canvas = MakeCanvas("SessionClock", nullptr, DIALOG_ORDER);
    auto& label = MakeLabel("SessionTimeText", canvas, "", {700, 510}, {180, 50});
    label.raycastTarget = false;
    label.fontSize = 24;
    canvas.AddComponent<SessionTime>().sessionTime = &label;
}

}  // namespace

void BuildSplashScene(const GameData& data) {
    // Configuration first: the other managers read it when they start.
    auto& configuration = engine::GameObject::Create("Configuration").AddComponent<RezavazOrod::Configuration>();
    ApplyConfiguration(configuration, data.configuration);
    configuration.moreGamesLocalImage = MakeOwnGamePicture();
    auto& ads = engine::GameObject::Create("AdsManager").AddComponent<AdsSDK::AdsManager>();
    if (auto it = data.document.find("simulation"); it != data.document.end())
        ads.simulation = platform::ads::ReadAdSimulation(*it);
    if (auto it = data.document.find("adPacing"); it != data.document.end()) {
        auto read = AdsSDK::ParseAdPacing(*it);
        for (const std::string& error : read.errors) engine::Debug::LogError(error);
        ads.pacing = read.pacing;
    }
    if (auto it = data.document.find("ads"); it != data.document.end() && it->is_object()) {
        if (auto page = it->find("developerPage"); page != it->end() && page->is_string())
            ads.developerPageURL = page->get<std::string>();
    }
    engine::GameObject::Create("ServerData").AddComponent<AdsSDK::ServerData>();
    BuildCrossPromo(data);
    engine::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
    // The back key is routed from the first scene on; this one is kept for the run.
    engine::GameObject::Create("BackStackController").AddComponent<BackStackController>();
    BuildAudio();
    BuildSessionClock();

    auto& canvas = MakeCanvas("SplashCanvas");
    auto& screen = MakeScreen("Splash", canvas);
    if (auto* backdrop = screen.GetComponent<engine::Image>()) backdrop->color = {0.47f, 0.54f, 0.62f, 1.0f};  // the bar shows on it
    MakeImage("Logo", screen, {0, 120}, {800, 400});
    auto& version = MakeLabel("VersionText", screen, "", {820, -500}, {240, 50});
    auto& bar = MakeImage("LoadingBar", screen, {0, -380}, {1200, 40});
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.SetFillAmount(0);

    auto& loader = engine::GameObject::Create("SplashLoader").AddComponent<AdsSDK::SplashLoader>();
    loader.versionTxt = &version;
    loader.loadingBar = &bar;
}

}  // namespace content
