// The start of the catalogue sync: the version check and the primary genre.
// An unchanged version serves the stored catalogue without any genre query;
// a new one replaces the stored catalogue by the primary genre's records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/CrossPromoModel.h"
#include "data/GameGenreType.h"
#include "engine/Behaviour.h"
#include "engine/core/Routine.h"

namespace CrossPromoSDK {

class ServerData : public engine::Behaviour {
public:
    static ServerData* SharedInstance();

    /// Fired once per start when a catalogue was obtained (downloaded or stored).
    engine::Event<const std::vector<CrossPromoModel>&> OnDataLoadedSuccess;
    /// Fired once per start when none could be obtained.
    engine::Event<> OnDataLoadedFailed;
    /// Why OnDataLoadedFailed fired ("the genre query failed: ..."); empty before it did.
    std::string failure;

    void Awake() override;

    /// On Android and iOS starts the version check; elsewhere, or without a catalogue address,
    /// fires OnDataLoadedFailed at once and makes no request.
    void Init(GameGenreType gameGenre);

    /// Stored-form array text to models; CatalogueError when it cannot be read.
    static std::vector<CrossPromoModel> ParseData(std::string_view data);
    /// A genre answer in the stored array form; CatalogueError for an empty answer.
    static std::string ConvertToArrayJson(std::string_view str);
    /// Deletes the picture cache folder with everything in it, if it exists.
    static void DeleteCachedAdImages();

    static constexpr std::int32_t NO_VERSION = -1;

private:
    engine::Routine FetchDataIfRequired(GameGenreType gameGenre);
    engine::Routine FetchData(GameGenreType gameGenre, std::int32_t version);
    void Fail(const std::string& why);
};

/// The catalogue version in a version document's body (a decimal integer, white space around it
/// allowed); false for anything else, and for ServerData::NO_VERSION.
bool ParseCatalogueVersion(std::string_view body, std::int32_t& version);

}  // namespace CrossPromoSDK
