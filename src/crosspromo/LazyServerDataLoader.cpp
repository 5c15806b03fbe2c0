// Every record merged here is read as a model first: one unreadable record
// in the stored catalogue would fail every later start with an unchanged
// version, and nothing but a version change would ever mend it.
#include "crosspromo/LazyServerDataLoader.h"

#include <algorithm>

#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"
#include "crosspromo/Constants.h"
#include "crosspromo/StoredCatalogue.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/web/Web.h"
#include "engine/core/Routine.h"
#include "engine/scene/Shared.h"

namespace CrossPromoSDK {

using Secure::SecurePlayerPrefs;

namespace {

// Appends the answer's records as the collected text holds them, once each is known to read as the
// stored catalogue will hold it (white space removed); false (nothing added) when the answer
// is not a JSON object or one of its records would not read.
bool ReadableRecords(std::string_view answer, std::string& records) {
    std::string collected;
    if (!CatalogueText::AppendGenreRecords(answer, collected)) return false;
    try {
        CatalogueText::ParseData("[" + CatalogueText::RemoveWhiteSpace(collected) + "]");
    } catch (const CatalogueError& error) {
        engine::Debug::LogWarning(std::string("CrossPromo: a genre answer is left out: ") + error.what());
        return false;
    }
    records += collected;
    return true;
}

}  // namespace

LazyServerDataLoader* LazyServerDataLoader::SharedInstance() { return engine::SharedSlot<LazyServerDataLoader>::Get(); }

void LazyServerDataLoader::Awake() { engine::SharedSlot<LazyServerDataLoader>::Claim(*this, true); }

void LazyServerDataLoader::FetchRemainingGenres(std::span<const GameGenreType> gameGenres, int startIndex, int length) {
    const std::optional<std::int32_t> downloading = StoredVersion(Constants::TEMP_VERSION_KEY);
    if (!downloading || StoredVersion(Constants::VERSION_KEY) == downloading) {
        DestroyObject();
        return;
    }
    const int count = static_cast<int>(gameGenres.size());
    if (length <= 0 || length > count) length = count;
    startIndex = std::max(startIndex, 0);
    if (startIndex < length) {
        for (int index = startIndex; index < length; ++index) {
            ++genreWaitingCount;
            StartCoroutine(FetchGenre(gameGenres[static_cast<std::size_t>(index)]));
        }
        return;
    }
    SecurePlayerPrefs::SetInt(Constants::VERSION_KEY, *downloading, true);
    OnAllGenresLoadedEvent.Invoke();
}

void LazyServerDataLoader::FetchFallbackGenres(std::span<const GameGenreType> gameGenres, bool isForced) {
    std::string stored;
    try {
        stored = StoredCatalogue();
    } catch (const CatalogueError&) {
        // Read as empty: the fallback records then find nothing to go into, which InsertNewData reports.
    }
    if (!isForced && !stored.empty() && stored != "[]") {
        DestroyObject();
        return;
    }
    genreWaitingCount = 0;
    for (GameGenreType genre : gameGenres) {
        ++genreWaitingCount;
        StartCoroutine(FetchGenre(genre));
    }
}

engine::Routine LazyServerDataLoader::FetchGenre(GameGenreType gameGenre) {
    const engine::WebOperation request = engine::Web::Get(Constants::GenreQueryURL(gameGenre));
    co_await request;
    --genreWaitingCount;
    OnGenreDataReceived(request.Failed() ? std::string() : request.text());
}

void LazyServerDataLoader::OnGenreDataReceived(std::string_view data) {
    if (data.empty() || !ReadableRecords(data, remainingGenreData)) return;
    if (genreWaitingCount > 0) return;
    InsertNewData(remainingGenreData);
    remainingGenreData.clear();
    if (const auto downloading = StoredVersion(Constants::TEMP_VERSION_KEY))
        SecurePlayerPrefs::SetInt(Constants::VERSION_KEY, *downloading, true);
    OnAllGenresLoadedEvent.Invoke();
}

void LazyServerDataLoader::InsertNewData(std::string_view data) {
    try {
        SecurePlayerPrefs::SetString(Constants::LOCAL_CROSS_KEY, CatalogueText::InsertRecords(StoredCatalogue(), data), true);
    } catch (const CatalogueError& error) {
        engine::Debug::LogWarning(std::string("CrossPromo: genre records not stored: ") + error.what());
    }
}

void LazyServerDataLoader::DestroyObject() {
    SecurePlayerPrefs::DeleteKey(Constants::TEMP_VERSION_KEY);
    remainingGenreData.clear();
    engine::Destroy(gameObject());
}

}  // namespace CrossPromoSDK
