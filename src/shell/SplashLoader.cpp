/*
 * Starts the ads and cross-promotion managers and fills the loading bar frame by frame. The
 * catalogue's callback and the finished bar each set their own flag and then call LoadScene, so
 * the later of the two finds both set, loads the menu and destroys this component. Both calls also
 * try the More Games list until it has been shown once.
 */
#include "shell/SplashLoader.h"

#include <string>

#include "ads/AdsManager.h"
#include "ads/Constants.h"
#include "crosspromo/CrossPromoManager.h"
#include "engine/Behaviour.h"
#include "engine/scene/SceneManager.h"
#include "engine/app/Application.h"
#include "engine/core/Routine.h"

namespace AdsSDK {

// First becoming active is Start's moment: every manager of the scene has woken by then.
void SplashLoader::Start() {
    if (versionTxt)
        versionTxt->text = "v" + engine::Application::version() + "b" + std::to_string(Constants::DISPLAY_VERSION);

    auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance();
    if (crossPromo) {
        engine::Ref<SplashLoader> self(this);
        // Set before Init, so an answer given during Init would still be heard.
        crossPromo->OnCrossPromosReceived = [self] {
            if (!self) return;  // the answer came after we left
            self->isDataLoaded = true;
            self->LoadScene();
        };
        crossPromo->Init();
    }
    if (auto* ads = AdsManager::SharedInstance()) ads->Init();
    StartLoading();
}

void SplashLoader::StartLoading() { StartCoroutine(LoadingBar()); }

engine::Routine SplashLoader::LoadingBar() {
    bool first = true;
    while (true) {
        if (!loadingBar) co_return;
        if (!first) {
            // Chosen anew each frame: a bar half full when the data arrives needs 0.5 * 5 = 2.5
            // more seconds instead of 5.
            const float seconds = isDataLoaded ? FILL_SECONDS_WITH_DATA : FILL_SECONDS_WITHOUT_DATA;
            loadingBar->SetFillAmount(loadingBar->fillAmount() + engine::Time::deltaTime() / seconds);
        }
        // The first pass adds nothing, so the frame time from before the routine began is not
        // counted.
        first = false;
        if (loadingBar->fillAmount() >= 1.0f) break;
        co_await engine::NextFrame();
    }
    isAnimationCompleted = true;
    LoadScene();
}

void SplashLoader::LoadScene() {
    ShowMoreGames();
    if (!isAnimationCompleted || !isDataLoaded) return;
    engine::SceneManager::LoadSceneAsync(MENU_SCENE);
    engine::Destroy(*this);
}

void SplashLoader::ShowMoreGames() {
    if (isMoreGamesShown) return;
    auto* crossPromo = CrossPromoSDK::CrossPromoManager::SharedInstance();
    isMoreGamesShown = crossPromo && crossPromo->ShowMoreGamesIfLoaded();
}

}  // namespace AdsSDK
