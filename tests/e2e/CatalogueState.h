// What the e2e tests compare: a served catalogue (a temporary copy of the
// sample one, whose version a test can bump) and what a run left in its
// data folder (the stored catalogue read back with `outpost prefs list
// --decrypt`, the picture cache, the trace).
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace e2e {

/// The shipped game data's genres: the primary one, then the other (Action, Fighting).
inline constexpr int PRIMARY_GENRE = 3;
inline constexpr int OTHER_GENRE = 4;

/// A record as text with its server address written back as "{{server}}" and every blank
/// removed (the game stores records of later genres without their blanks), so a stored record
/// and a served one compare equal whatever port served it.
std::string RecordKey(const nlohmann::json& record);

/// A temporary copy of assets/catalogue: database.json, rules.json, pictures/.
class ServedCatalogue {
public:
    ServedCatalogue();
    const std::filesystem::path& Path() const { return dir_.Path(); }
    /// Serves version `version`, every game name marked with it, so the records of one
    /// version are told from another's.
    void Bump(int version);
    /// The keys of the records of `genre`, in the database's order.
    std::vector<std::string> GenreRecords(int genre) const;
    /// The cache file name ("101_banner") of the picture served at `path` ("/pictures/g101_banner.png").
    std::string CacheNameOf(const std::string& path) const;
    /// The record hash for a cache file name ("101_banner"), empty when none.
    std::string PictureHash(const std::string& cacheName) const;

private:
    nlohmann::ordered_json Database() const;
    testing_support::TempDir dir_;
};

struct StoredCatalogue {
    std::optional<std::string> text;  ///< "myCrossPromos" decrypted; nullopt when absent
    std::optional<int> version;
    std::optional<int> tempVersion;
    /// The records of the text in stored order (RecordKey); nullopt when it is no array.
    std::optional<std::vector<std::string>> records;
};

/// Read with `outpost prefs list --data-dir DIR --decrypt`; a failed listing fails the test.
StoredCatalogue ReadStored(const std::filesystem::path& dataDir);

/// The simulated time at which the trace shows the menu scene loaded; nullopt when never.
std::optional<double> MenuLoadedAt(const std::filesystem::path& trace);

/// The summary line that starts with "catalogue: ".
std::string CatalogueLine(const std::string& summary);

}  // namespace e2e
