// PNG encode and decode of a banner-sized picture, and the SHA-1 of its file:
// the work of one picture-cache hit (hash + decode) or download (encode).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/core/Hash.h"
#include "engine/image/Png.h"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 512;

// Smooth gradients with a little sensor-like noise and an opaque alpha, as a photo
// or rendered banner has; pure noise would make deflate look far worse than it is.
engine::Texture2D BannerPicture() {
    engine::Texture2D texture(WIDTH, HEIGHT);
    std::mt19937 random(1234);
    std::normal_distribution<float> noise(0.0f, 2.5f);
    auto channel = [&](float value) {
        return static_cast<uint8_t>(std::clamp(value + noise(random), 0.0f, 255.0f));
    };
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const float u = static_cast<float>(x) / WIDTH, v = static_cast<float>(y) / HEIGHT;
            texture.SetPixel(x, y, {channel(255 * u), channel(255 * v), channel(128 + 100 * std::sin(8 * u + 3 * v)), 255});
        }
    }
    return texture;
}

const engine::Texture2D& Picture() {
    static const engine::Texture2D picture = BannerPicture();
    return picture;
}

const std::vector<uint8_t>& PictureFile() {
    static const std::vector<uint8_t> file = engine::Png::Encode(Picture());
    return file;
}

void BM_PngEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::Png::Encode(Picture()));
    state.counters["file_KiB"] = static_cast<double>(PictureFile().size()) / 1024.0;
}
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond);

void BM_PngDecode(benchmark::State& state) {
    const auto& file = PictureFile();
    for (auto _ : state) {
        auto result = engine::Png::Decode(file);
        if (!result.Ok()) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024.0;
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

void BM_Sha1OfPictureFile(benchmark::State& state) {
    const auto& file = PictureFile();
    for (auto _ : state) benchmark::DoNotOptimize(engine::Sha1Hex(file));
}
BENCHMARK(BM_Sha1OfPictureFile)->Unit(benchmark::kMillisecond);

}  // namespace
