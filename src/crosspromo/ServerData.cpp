// A stored catalogue is replaced only by a genre answer that reads as a
// whole: an answer we cannot read ends the start as a failed load and leaves
// what an earlier start stored in place.
#include "crosspromo/ServerData.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"
#include "crosspromo/Constants.h"
#include "crosspromo/StoredCatalogue.h"
#include "crosspromo/Utility.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/app/Application.h"
#include "engine/web/Web.h"
#include "engine/core/Routine.h"
#include "engine/scene/Shared.h"

namespace CrossPromoSDK {

using Secure::SecurePlayerPrefs;

// Decides at start-up whether the catalogue in the preferences is still current, and announces the
// resulting models or a failure through OnDataLoadedSuccess and OnDataLoadedFailed. Init starts
// FetchDataIfRequired, which compares the server's version with the stored one and either reads
// the stored catalogue or hands over to FetchData. Init can fire the failure event before it
// returns, so handlers must be attached first. A fetched version goes under TEMP_VERSION_KEY only;
// LazyServerDataLoader copies it to VERSION_KEY once the other genres are in.
ServerData* ServerData::SharedInstance() { return engine::SharedSlot<ServerData>::Get(); }

void ServerData::Awake() { engine::SharedSlot<ServerData>::Claim(*this, false); }

// Trims the ends only: " 12\r\n" gives 12, while "1 2" is refused. A false result may still have
// written to version, so callers must not use it then.
bool ParseCatalogueVersion(std::string_view body, std::int32_t& version) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!body.empty() && space(body.front())) body.remove_prefix(1);
    while (!body.empty() && space(body.back())) body.remove_suffix(1);
    try {
        version = static_cast<std::int32_t>(ParseDecimal(std::string(body), std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max(), "version"));
        // The store's own mark for "no version": taken as a version, it would equal the
        // missing one of a first start, which would then read a catalogue never stored.
        return version != ServerData::NO_VERSION;
    } catch (const CatalogueError&) {
        return false;
    }
}

void ServerData::Init(GameGenreType gameGenre) {
    const auto platform = engine::Application::platform();
    if (platform != engine::RuntimePlatform::Android && platform != engine::RuntimePlatform::IPhonePlayer) {
        // The reason is set before the event fires, so a handler can already read it.
        failure = "the catalogue is fetched on Android and iOS only";
        OnDataLoadedFailed.Invoke();
        return;
    }
    if (Constants::BASE_URL().empty()) {
        Fail("no catalogue address is set");
        return;
    }
    StartCoroutine(FetchDataIfRequired(gameGenre));
}

std::vector<CrossPromoModel> ServerData::ParseData(std::string_view data) { return CatalogueText::ParseData(data); }

std::string ServerData::ConvertToArrayJson(std::string_view str) { return CatalogueText::ConvertToArrayJson(str); }

void ServerData::DeleteCachedAdImages() {
    const std::string folder = Utility::GetCacheFolder();
    if (folder.empty()) return;
    // With an error code the removal reports failure instead of throwing, and a folder that does
    // not exist is no error.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error) engine::Debug::LogWarning("CrossPromo: cannot delete the picture cache: " + error.message());
}

void ServerData::Fail(const std::string& why) {
    engine::Debug::LogWarning("CrossPromo: no catalogue this start: " + why);
    failure = why;
    OnDataLoadedFailed.Invoke();
}

engine::Routine ServerData::FetchDataIfRequired(GameGenreType gameGenre) {
    const engine::WebOperation request = engine::Web::Get(Constants::VersionURL());
    co_await request;
    std::int32_t version = NO_VERSION;
    if (request.Failed() || !ParseCatalogueVersion(request.text(), version)) {
        // Without a usable version the genre is fetched anyway; NO_VERSION keeps FetchData from
        // recording one, and the cached pictures stay.
        StartCoroutine(FetchData(gameGenre, NO_VERSION));
        co_return;
    }
    // Any difference counts, not just a higher number: stored 7 against served 5 downloads again.
    // A missing stored version also differs, so a first start takes this branch.
    if (StoredVersion(Constants::VERSION_KEY) != version) {
        DeleteCachedAdImages();
        StartCoroutine(FetchData(gameGenre, version));
        co_return;
    }
    std::vector<CrossPromoModel> models;
    try {
        models = ParseData(StoredCatalogue());
    } catch (const CatalogueError& error) {
        Fail(std::string("the stored catalogue cannot be read: ") + error.what());
        co_return;
    }
    OnDataLoadedSuccess.Invoke(models);
}

engine::Routine ServerData::FetchData(GameGenreType gameGenre, std::int32_t version) {
    const engine::WebOperation request = engine::Web::Get(Constants::GenreQueryURL(gameGenre));
    co_await request;
    if (request.Failed()) {
        Fail("the genre query failed: " + request.error());
        co_return;
    }
    std::string converted;
    std::vector<CrossPromoModel> models;
    try {
        converted = ConvertToArrayJson(request.text());
        // The converted text is parsed, not the raw answer, because that is the text stored below
        // and read back by later starts.
        models = ParseData(converted);
    } catch (const CatalogueError& error) {
        Fail(std::string("the genre answer cannot be read: ") + error.what());
        co_return;
    }
    SecurePlayerPrefs::SetString(Constants::LOCAL_CROSS_KEY, converted, true);
    // Catalogue and version are both written before the event, since the loader of the remaining
    // genres reads them from the preferences.
    if (version != NO_VERSION) SecurePlayerPrefs::SetInt(Constants::TEMP_VERSION_KEY, version, true);
    OnDataLoadedSuccess.Invoke(models);
}

}  // namespace CrossPromoSDK
