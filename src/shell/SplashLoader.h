// The splash scene's loader: starts the ads and cross-promotion layers, shows
// the version and a filling bar, and leaves for the menu scene once the bar
// is full and the catalogue has answered, whichever comes second.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/core/Routine.h"

namespace AdsSDK {

class SplashLoader : public engine::Behaviour {
public:
    engine::Ref<engine::Text> versionTxt;
    engine::Ref<engine::Image> loadingBar;
    bool isDataLoaded = false;
    bool isAnimationCompleted = false;
    bool isMoreGamesShown = false;

    void Start() override;
    /// Another run of the loading-bar routine.
    void StartLoading();
    /// Tries the More Games list, then leaves for the menu scene if both flags hold.
    void LoadScene();
    void ShowMoreGames();

    /// The menu scene's build index.
    static constexpr int MENU_SCENE = 1;
    /// Seconds a bar takes from empty to full, with and without the catalogue's answer.
    static constexpr float FILL_SECONDS_WITH_DATA = 5.0f;
    static constexpr float FILL_SECONDS_WITHOUT_DATA = 10.0f;

private:
    engine::Routine LoadingBar();
};

}  // namespace AdsSDK
