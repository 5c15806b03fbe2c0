/*
 * Gives a test a private copy of the sample catalogue to serve, and turns both that copy and what
 * a run stored into texts that can be compared. The queries on the served side parse the database
 * file again on each call, so they see the latest version bump. Records from either side pass
 * through the same key function, which removes differences in port and blanks. On the stored side,
 * the preferences are listed by the real program and picked out line by line, while the menu time
 * comes from the trace.
 */
#include "CatalogueState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "Processes.h"

namespace e2e {
namespace {

// The target folder must exist and be empty of these names, since copy_file fails on a file that
// is already there.
void CopyCatalogue(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Only what a catalogue is: a certificate a server once made there stays behind.
    std::filesystem::copy_file(from / "database.json", to / "database.json");
    std::filesystem::copy_file(from / "rules.json", to / "rules.json");
    std::filesystem::copy(from / "pictures", to / "pictures", std::filesystem::copy_options::recursive);
}

}  // namespace

// Building a plain json value sorts the members by name, so their order in the source does not
// matter. The address pattern stops after the port, which keeps the picture's path in the key.
std::string RecordKey(const nlohmann::json& record) {
    static const std::regex served(R"(https?://(127\.0\.0\.1|localhost):[0-9]+)");
    std::string text = std::regex_replace(nlohmann::json(record).dump(), served, "{{server}}");
    // Blanks inside strings go too, so "My Game v2" becomes "MyGamev2". Two records that differ
    // only in blanks get the same key.
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return text;
}

ServedCatalogue::ServedCatalogue() { CopyCatalogue(OUTPOST_SOURCE_DIR "/assets/catalogue", dir_.Path()); }

// Keeps the members in file order, which the callers rely on when they list records.
nlohmann::ordered_json ServedCatalogue::Database() const {
    std::ifstream in(dir_.Path() / "database.json");
    return nlohmann::ordered_json::parse(in);
}

// Marks add up because the names are read from the current file: after versions 2 and 3 a name
// ends in " v2 v3".
void ServedCatalogue::Bump(int version) {
    nlohmann::ordered_json database = Database();
    database["version"] = version;
    for (auto& [key, record] : database["crossPromos"].items())
        record["gameName"] = record["gameName"].get<std::string>() + " v" + std::to_string(version);
    // Written aside and renamed, so the server never reads half a document.
    const auto next = dir_.Path() / "database.json.next";
    // The unnamed stream is closed at the end of this statement, so the text is fully written
    // before the rename.
    std::ofstream(next, std::ios::trunc) << database.dump(2);
    std::filesystem::rename(next, dir_.Path() / "database.json");
}

std::vector<std::string> ServedCatalogue::GenreRecords(int genre) const {
    std::vector<std::string> keys;
    // Held in a local because items() refers to the document without owning it.
    const nlohmann::ordered_json database = Database();
    for (const auto& [key, record] : database["crossPromos"].items())
        if (record.value("gameGenre", 0) == genre) keys.push_back(RecordKey(record));
    return keys;
}

// The database writes picture addresses with the "{{server}}" placeholder, so the path is compared
// with that in front. The slot "banner" is looked up as "bannerImage", and the first match wins.
std::string ServedCatalogue::CacheNameOf(const std::string& path) const {
    const nlohmann::ordered_json database = Database();
    for (const auto& [key, record] : database["crossPromos"].items())
        for (const char* slot : {"banner", "listItem", "icon"})
            if (record.contains(std::string(slot) + "Image") &&
                record[std::string(slot) + "Image"].value("imageURL", "") == "{{server}}" + path)
                return record["_id"].dump() + "_" + slot;
    return {};
}

// Takes a cache name apart again: "101_banner" gives the id "101" and the member "bannerImage". A
// name without an underscore gives an empty hash.
std::string ServedCatalogue::PictureHash(const std::string& cacheName) const {
    const auto cut = cacheName.find('_');
    if (cut == std::string::npos) return {};
    const std::string id = cacheName.substr(0, cut), slot = cacheName.substr(cut + 1) + "Image";
    const nlohmann::ordered_json database = Database();
    for (const auto& [key, record] : database["crossPromos"].items())
        if (record["_id"].dump() == id && record.contains(slot)) return record[slot].value("hash", "");
    return {};
}

// A failed listing is recorded but does not stop the function, so the caller gets whatever lines
// could be read.
StoredCatalogue ReadStored(const std::filesystem::path& dataDir) {
    const Finished list = RunOutpost({"prefs", "list", "--data-dir", dataDir.string(), "--decrypt"});
    EXPECT_EQ(list.status, 0) << list.err;
    StoredCatalogue stored;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions off, a line that is not JSON comes back as discarded and is skipped.
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.contains("decrypted")) continue;
        const std::string key = entry["key"], value = entry["decrypted"];
        if (key == "myCrossPromos") stored.text = value;
        if (key == "version") stored.version = std::stoi(value);
        if (key == "_temp_version") stored.tempVersion = std::stoi(value);
    }
    if (!stored.text) return stored;
    // Records inserted into "[]" leave "[a,b,]", which the game reads as two records.
    std::string text = *stored.text;
    // In "[a,b,]" the comma sits at size - 2 = 4, and erasing it leaves "[a,b]". The text kept in
    // the result stays as it was stored.
    if (text.size() >= 2 && text.ends_with(",]")) text.erase(text.size() - 2, 1);
    const auto array = nlohmann::json::parse(text, nullptr, false);
    if (array.is_discarded() || !array.is_array()) return stored;
    // Created before the loop so that "[]" gives an empty list, distinct from the nullopt of a
    // text that is no array.
    stored.records.emplace();
    for (const auto& record : array) stored.records->push_back(RecordKey(record));
    return stored;
}

// Returns the first matching event and skips lines that do not parse, such as one cut off when the
// run ended.
std::optional<double> MenuLoadedAt(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_discarded() && json.value("kind", "") == "scene" && json.value("index", -1) == 1 &&
            json.value("phase", "") == "loaded")
            return json["t"].get<double>();
    }
    return std::nullopt;
}

std::string CatalogueLine(const std::string& summary) {
    const auto at = summary.find("catalogue: ");
    // Without a line break after the match, the length is large enough that substr runs to the end
    // of the text.
    return at == std::string::npos ? std::string() : summary.substr(at, summary.find('\n', at) - at);
}

}  // namespace e2e
