// Reading a stored catalogue (1,000 records, and a small one of 50) into
// models, beside the JSON library's own parse of the same text: the reader's
// cost over the parse it cannot avoid.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "crosspromo/CatalogueText.h"

namespace {

nlohmann::ordered_json GenreAnswer(int firstId, int records) {
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    for (int id = firstId; id < firstId + records; ++id) {
        auto image = [id](const char* slot) {
            return nlohmann::ordered_json{{"imageURL", "https://img.example.org/games/" + std::to_string(id) + slot + ".png"},
                                          {"hash", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"}};
        };
        answer[std::to_string(100000 + id)] = {{"_id", id},
                                               {"_isEnabled", id % 10 != 0},
                                               {"androidID", "com.example.promoted.game" + std::to_string(id)},
                                               {"appleID", std::to_string(1400000000 + id)},
                                               {"gameName", "Promoted Game Number " + std::to_string(id)},
                                               {"gameGenre", 1 + id % 10},
                                               {"bannerImage", image("_banner")},
                                               {"listItemImage", image("_list")},
                                               {"iconImage", image("_icon")}};
    }
    return answer;
}

// As the game builds it: the primary genre's answer in array form, then the
// other genres' records inserted in front of it.
std::string StoredCatalogue(int records) {
    using CrossPromoSDK::CatalogueText;
    std::string stored = CatalogueText::ConvertToArrayJson(GenreAnswer(1, records / 2).dump(1));
    std::string collected;
    CatalogueText::AppendGenreRecords(GenreAnswer(1 + records / 2, records - records / 2).dump(), collected);
    return CatalogueText::InsertRecords(stored, collected);
}

void BM_ParseStoredCatalogue(benchmark::State& state) {
    const std::string stored = StoredCatalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CrossPromoSDK::CatalogueText::ParseData(stored));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored.size()));
    state.counters["bytes"] = static_cast<double>(stored.size());
    state.counters["models"] = static_cast<double>(CrossPromoSDK::CatalogueText::ParseData(stored).size());
}
BENCHMARK(BM_ParseStoredCatalogue)->Arg(1000)->Arg(50)->Unit(benchmark::kMicrosecond);

// The floor under the reader: the JSON library's parse of the same text alone.
void BM_JsonParseOfStoredCatalogue(benchmark::State& state) {
    const std::string stored = StoredCatalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(stored));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_JsonParseOfStoredCatalogue)->Arg(1000)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
