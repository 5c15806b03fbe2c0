// The cross-promotion's main-thread costs: a picture-cache hit inside
// LoadImage (file read, SHA-1, PNG decode, sprite) and reading a stored
// catalogue of a hundred records into models.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "crosspromo/CatalogueText.h"
#include "crosspromo/LazyImageLoader.h"
#include "crosspromo/Utility.h"
#include "engine/image/Png.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"

namespace {

// A banner-sized picture with gradients and a little noise, as served.
std::vector<std::uint8_t> BannerFile() {
    engine::Texture2D texture(1024, 512);
    // The fixed seed gives the same noise on each run, so the file size and the decoding work stay
    // comparable between runs.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-3, 3);
    // Before noise, x / 4 and y / 2 each ramp from 0 to 255 across the picture. The clamp keeps
    // noise from wrapping in the 8-bit channel: at x = 0 a noise of -3 is stored as 0, not 253.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x)
            texture.SetPixel(x, y, {static_cast<std::uint8_t>(std::clamp(x / 4 + noise(random), 0, 255)),
                                    static_cast<std::uint8_t>(std::clamp(y / 2 + noise(random), 0, 255)), 90, 255});
    return engine::Png::Encode(texture);
}

void BM_CacheHitLoadImage(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("outpost-bench-crosspromo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    engine::EngineSettings settings;
    settings.dataDir = dir;
    engine::Engine engine(settings);
    auto& object = engine::GameObject::Create("Picture");
    auto& loader = object.AddComponent<CrossPromoSDK::LazyImageLoader>();
    loader.image = &object.AddComponent<engine::Image>();
    CrossPromoSDK::Utility::CreateDirectoryIfNotExists();
    CrossPromoSDK::ImageResource picture;
    picture.ImageName = "1_banner";
    {
        const auto bytes = BannerFile();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the hash below reads the file back.
        std::ofstream(CrossPromoSDK::Utility::GetImageDownloadPath(picture.ImageName), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Hashing the file just written makes the expected hash match whatever bytes the encoder
    // produced.
    picture.Hash = CrossPromoSDK::Utility::GetSHA1Hash(CrossPromoSDK::Utility::GetImageDownloadPath(picture.ImageName));
    int loaded = 0;
    loader.OnImageLoaded.Add([&] { ++loaded; });
    for (auto _ : state) loader.LoadImage(picture);
    // Exactly one callback per iteration is required, and it must have come by the time the loop
    // ends. A load that finished later, or not at all, leaves the count short and marks the run as
    // an error instead of reporting a misleading time.
    if (loaded != static_cast<int>(state.iterations())) state.SkipWithError("a load missed the cache");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CacheHitLoadImage)->Unit(benchmark::kMillisecond);

void BM_ParseStoredCatalogue(benchmark::State& state) {
    std::string text = "[";
    for (int id = 1; id <= 100; ++id) {
        // One image object serves all three slots of a record, so each record carries three URLs
        // and three hashes.
        const std::string image = "{\"imageURL\":\"https://img.example.org/" + std::to_string(id) +
                                  ".png\",\"hash\":\"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709\"}";
        text += "{\"_id\":" + std::to_string(id) + ",\"_isEnabled\":true,\"androidID\":\"com.maker.game" + std::to_string(id) +
                "\",\"appleID\":\"\",\"gameName\":\"Game\",\"gameGenre\":3,\"bannerImage\":" + image +
                ",\"listItemImage\":" + image + ",\"iconImage\":" + image + "},";
    }
    text += "]";
    // The text is built before the loop, so only ParseData is timed.
    for (auto _ : state) benchmark::DoNotOptimize(CrossPromoSDK::CatalogueText::ParseData(text));
    state.counters["text_KiB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ParseStoredCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
