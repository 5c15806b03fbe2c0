// A cross-promotion library in an engine on the scripted transport: the
// configuration, the two catalogue loaders and the manager as the splash
// scene has them, a catalogue backend at a test address, and pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crosspromo/Constants.h"
#include "crosspromo/CrossPromoManager.h"
#include "crosspromo/JsonTextForm.h"
#include "crosspromo/LazyServerDataLoader.h"
#include "crosspromo/ServerData.h"
#include "data/Configuration.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/image/Png.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

namespace crosspromo_test {

using CrossPromoSDK::Constants;
using CrossPromoSDK::CrossPromoManager;
using CrossPromoSDK::CrossPromoModel;
using CrossPromoSDK::GameGenreType;
using CrossPromoSDK::Json;
using Secure::SecurePlayerPrefs;

inline const std::string BASE = "https://promo.test/game/";
inline const std::string VERSION_URL = BASE + "version.json";

inline std::string GenreURL(GameGenreType genre) {
    return BASE + "crossPromos.json?orderBy=\"gameGenre\"&equalTo=" + std::to_string(static_cast<int>(genre));
}

inline std::string PictureURL(std::int64_t id, const char* slot) {
    return "https://img.test/" + std::to_string(id) + "_" + slot + ".png";
}

/// A complete, enabled record whose pictures are at PictureURL.
inline Json Record(std::int64_t id, const std::string& name = "Game", bool enabled = true) {
    auto image = [id](const char* slot) { return Json{{"imageURL", PictureURL(id, slot)}, {"hash", ""}}; };
    return Json{{"_id", id},           {"_isEnabled", enabled},   {"androidID", "com.maker.game" + std::to_string(id)},
                {"appleID", "1"},      {"gameName", name},        {"gameGenre", 3},
                {"bannerImage", image("banner")}, {"listItemImage", image("listItem")}, {"iconImage", image("icon")}};
}

/// A genre answer: the records under database keys "1", "2", ...
inline std::string Answer(const std::vector<Json>& records) {
    Json answer = Json::object();
    int key = 1;
    for (const Json& record : records) answer[std::to_string(key++)] = record;
    return answer.dump();
}

/// A small PNG, as a picture host would serve it.
inline std::vector<std::uint8_t> PictureBytes(std::uint8_t shade = 200) {
    engine::Texture2D texture(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) texture.SetPixel(x, y, {shade, static_cast<std::uint8_t>(x * 40), 10, 255});
    return engine::Png::Encode(texture);
}

/// The IDs of models, in order.
inline std::vector<std::int64_t> IDs(const std::vector<CrossPromoModel>& models) {
    std::vector<std::int64_t> ids;
    for (const auto& model : models) ids.push_back(model.ID);
    return ids;
}

class CrossPromoTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Constants::SetBaseURL(BASE);
        Start();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Constants::ClearBaseURL();
    }

    /// The library's objects in a fresh scene, as the splash builds them.
    void Start() {
        Build([this] {
            configuration = &Make("Configuration").AddComponent<RezavazOrod::Configuration>();
            configuration->gameGenres = genres;
            configuration->fallbackGameGenres = fallbackGenres;
            configuration->crossPromoID = ownID;
            Make("ServerData").AddComponent<CrossPromoSDK::ServerData>();
            Make("LazyServerDataLoader").AddComponent<CrossPromoSDK::LazyServerDataLoader>();
            manager = &Make("CrossPromoManager").AddComponent<CrossPromoManager>();
            manager->remoteSwitch = [this] { return remoteSwitch; };
        });
    }

    /// The next start of the game: a new engine over the same data folder.
    void Restart() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(Settings());
        Start();
    }

    /// Init, with the answers counted.
    void Init() {
        manager->OnCrossPromosReceived = [this] { ++answers; };
        manager->Init();
    }

    std::string Stored(std::string_view key) { return SecurePlayerPrefs::GetString(key, "<absent>", true); }
    int StoredInt(std::string_view key) { return SecurePlayerPrefs::GetInt(key, -99, true); }
    bool LoaderAlive() { return CrossPromoSDK::LazyServerDataLoader::SharedInstance() != nullptr; }
    std::vector<std::int64_t> Received() { return manager->crossPromoAds ? IDs(*manager->crossPromoAds) : std::vector<std::int64_t>{-1}; }

    std::vector<GameGenreType> genres{GameGenreType::Action, GameGenreType::Fighting, GameGenreType::Sports};
    std::vector<GameGenreType> fallbackGenres{GameGenreType::Adventure};
    std::int64_t ownID = 1000;
    bool remoteSwitch = true;
    RezavazOrod::Configuration* configuration = nullptr;
    CrossPromoManager* manager = nullptr;
    int answers = 0;
};

}  // namespace crosspromo_test
