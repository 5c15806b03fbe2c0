// The rest of the catalogue after the primary genre: the game's other genres
// in one batch of concurrent queries, and fallback genres when the catalogue
// is thin. What it merges takes effect at the next start.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/GameGenreType.h"
#include "engine/Behaviour.h"
#include "engine/core/Routine.h"

namespace CrossPromoSDK {

class LazyServerDataLoader : public engine::Behaviour {
public:
    static LazyServerDataLoader* SharedInstance();

    /// Fired when a batch has been merged into the stored catalogue, or when nothing was left to fetch.
    engine::Event<> OnAllGenresLoadedEvent;
    /// Queries of the running batch still outstanding.
    std::int32_t genreWaitingCount = 0;
    /// Records received in the running batch, each as JSON text and a comma, in order of arrival.
    std::string remainingGenreData;

    void Awake() override;

    /// One query per genre from startIndex up to, not including, length (length <= 0: all) while a
    /// download is being completed; otherwise ends the loader.
    void FetchRemainingGenres(std::span<const GameGenreType> gameGenres, int startIndex, int length);
    /// The fallback batch when forced or the stored catalogue is empty; otherwise ends the loader.
    void FetchFallbackGenres(std::span<const GameGenreType> gameGenres, bool isForced);
    /// Collects one answer ("" for a failed query) and completes the batch when it is the last.
    void OnGenreDataReceived(std::string_view data);
    /// Inserts collected records at the front of the stored catalogue.
    void InsertNewData(std::string_view data);
    /// Forgets the unfinished download's version and destroys the loader's object.
    void DestroyObject();

private:
    engine::Routine FetchGenre(GameGenreType gameGenre);
};

}  // namespace CrossPromoSDK
