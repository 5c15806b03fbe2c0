// Cost of the secure store's cipher against raw AES, and of reading a stored
// catalogue of 1,000 records.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>
#include <string>

#include "crosspromo/CatalogueText.h"
#include "data/SecurityManager.h"

namespace {

using Secure::SecurityManager;

void BM_EncryptShortInteger(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SecurityManager::Encrypt("12345"));
}
BENCHMARK(BM_EncryptShortInteger)->Unit(benchmark::kMicrosecond);

void BM_DecryptShortInteger(benchmark::State& state) {
    const std::string stored = SecurityManager::Encrypt("12345");
    for (auto _ : state) {
        int value = 0;
        SecurityManager::Decrypt(stored, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DecryptShortInteger)->Unit(benchmark::kMicrosecond);

// The same OpenSSL calls the store makes for one block, without key
// lookup, padding, Base64 or text conversion.
void BM_RawAes256CbcOneBlock(benchmark::State& state) {
    const SecurityManager::Key key = SecurityManager::DeriveKey(Secure::SecuritySettings{});
    const std::string iv(Secure::SecuritySettings::DEFAULT_IV_KEY);
    unsigned char block[16] = {'1', '2', '3', '4', '5'};
    unsigned char out[32];
    for (auto _ : state) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        int finalWritten = 0;
        EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), reinterpret_cast<const unsigned char*>(iv.data()));
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_EncryptUpdate(context, out, &written, block, sizeof block);
        EVP_EncryptFinal_ex(context, out + written, &finalWritten);
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RawAes256CbcOneBlock)->Unit(benchmark::kMicrosecond);

// What every read and write would pay if the key were derived each time.
void BM_DeriveKey(benchmark::State& state) {
    const Secure::SecuritySettings settings;
    for (auto _ : state) benchmark::DoNotOptimize(SecurityManager::DeriveKey(settings));
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMicrosecond);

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
    const std::string stored = StoredCatalogue(1000);
    for (auto _ : state) benchmark::DoNotOptimize(CrossPromoSDK::CatalogueText::ParseData(stored));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored.size()));
    state.counters["bytes"] = static_cast<double>(stored.size());
    state.counters["models"] = static_cast<double>(CrossPromoSDK::CatalogueText::ParseData(stored).size());
}
BENCHMARK(BM_ParseStoredCatalogue)->Unit(benchmark::kMillisecond);

// The floor under the reader: the JSON library's parse of the same text alone.
void BM_JsonParseOfStoredCatalogue(benchmark::State& state) {
    const std::string stored = StoredCatalogue(1000);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(stored));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_JsonParseOfStoredCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
