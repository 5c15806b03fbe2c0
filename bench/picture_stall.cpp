// What a frame pays for the pictures of the promotions: two missions against a
// catalogue backend on 127.0.0.1 (promo-server, over HTTP): 0 with the sample
// pictures; 1 with every picture replaced by a 65 KB PNG of 4096 x 4096
// transparent pixels, which inflates to 64 MiB; 2 with every picture one of
// noise as large as a picture may be (1024 x 256, 1 MiB decoded), which is
// decoded in slices over frames. Counters: the longest frame's
// wall time over the whole run (menus, loads and missions), how many frames took
// more than 5 ms, and the process's peak RSS. Run each case in a process of its
// own (--benchmark_filter=.../0 and .../1) to compare the peaks.
#include <benchmark/benchmark.h>
#include <png.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchDir.h"
#include "autoplay/PlaySession.h"
#include "engine/core/Debug.h"
#include "engine/image/Png.h"

extern char** environ;

namespace {

// promo-server as a child; its first line names the address it serves.
class Backend {
public:
    Backend(const std::filesystem::path& data, const std::filesystem::path& out) {
        const std::string program = OUTPOST_BINARY_DIR "/apps/promo-server/promo-server";
        const std::string dataArg = data.string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--data"),
                                   const_cast<char*>(dataArg.c_str()), const_cast<char*>("--port"),
                                   const_cast<char*>("0"), const_cast<char*>("--http"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const std::string serving = "promo-server: serving ";
        while (pid_ > 0 && url_.empty() && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(out);
            for (std::string line; std::getline(in, line);)
                if (line.starts_with(serving)) url_ = line.substr(serving.size(), line.find(' ', serving.size()) - serving.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Backend() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

// The 4096 x 4096 picture of zeros, written a row at a time so that making it costs this process
// no 64 MiB of its own (the peak RSS is the game's).
std::vector<std::uint8_t> ZerosPicture() {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t count) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + count);
        },
        nullptr);
    png_set_IHDR(png, info, 4096, 4096, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(4096 * 4, 0);
    for (int y = 0; y < 4096; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void BM_PicturesOfThePromotions(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    const int pictureKind = static_cast<int>(state.range(0));
    BenchDir dir;
    const std::filesystem::path catalogue = dir.path / "catalogue";
    std::filesystem::copy(OUTPOST_SOURCE_DIR "/assets/catalogue", catalogue, std::filesystem::copy_options::recursive);
    if (pictureKind > 0) {
        std::vector<std::uint8_t> zeros;
        if (pictureKind == 1) {
            zeros = ZerosPicture();
        } else {
            engine::Texture2D noise(1024, 256);
            std::uint32_t x = 2463534242u;
            for (std::uint8_t& byte : noise.Pixels()) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                byte = static_cast<std::uint8_t>(x);
            }
            zeros = engine::Png::Encode(noise);
        }
        state.counters["picture_KB"] = static_cast<double>(zeros.size()) / 1000.0;
        for (const auto& entry : std::filesystem::directory_iterator(catalogue / "pictures"))
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(zeros.data()), static_cast<std::streamsize>(zeros.size()));
    }
    const Backend backend(catalogue, dir.path / "backend.out");
    if (backend.url().empty()) {
        state.SkipWithError("promo-server did not come up");
        return;
    }
    setenv("no_proxy", "*", 1);
    std::vector<double> frames;
    int pictures = 0;
    for (auto _ : state) {
        autoplay::PlayOptions options;
        options.missions = 2;
        options.seed = 1;
        options.catalogueUrl = backend.url();
        options.frameWallSeconds = &frames;
        const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
        if (!summary.error.empty()) {
            state.SkipWithError(summary.error.c_str());
            return;
        }
        pictures += summary.picturesDownloaded;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["longest_frame_ms"] = *std::max_element(frames.begin(), frames.end()) * 1e3;
    state.counters["frames_over_5ms"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double s) { return s > 0.005; }));
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["pictures_shown"] = pictures;
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PicturesOfThePromotions)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
