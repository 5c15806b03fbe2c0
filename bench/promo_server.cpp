// The catalogue backend under load: 32 clients of ours on libcurl's multi
// interface, each a kept-alive HTTPS connection, asking genre queries (the
// game's heaviest request) and, in the same run, version.json (the cheapest).
// Bounded in count and in time, on loopback only.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PromoServer.h"

namespace {

constexpr int CLIENTS = 32;
constexpr int REQUESTS_PER_RUN = 4000;
constexpr auto TIME_LIMIT = std::chrono::seconds(20);

// Returning the full byte count tells libcurl the data was consumed; a different count would abort
// the transfer with a write error. Without a callback the bodies would go to stdout.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

struct Catalogue {
    Catalogue() {
        dir = std::filesystem::temp_directory_path() / ("promo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The server gets a copy of the catalogue, so whatever it writes to its data directory
        // stays out of the source tree.
        std::filesystem::copy(OUTPOST_SOURCE_DIR "/assets/catalogue", dir,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        promo::ServerOptions options;
        options.dataDir = dir;
        server = std::make_unique<promo::PromoServer>(options);
        server->Start();
    }
    ~Catalogue() {
        // The server stops before its data directory is deleted from under it.
        server->Stop();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<promo::PromoServer> server;
};

Catalogue& Shared() {
    // Built on the first call and kept until the process exits, so both benchmarks query the same
    // running server.
    static Catalogue catalogue;
    return catalogue;
}

// Runs REQUESTS_PER_RUN requests of `path` over CLIENTS kept-alive handles;
// fills latencies (ms) of the successful ones, returns the failed count.
int Load(const std::string& path, std::vector<double>& latencies) {
    Catalogue& catalogue = Shared();
    const std::string url = catalogue.server->url() + path;
    CURLM* multi = curl_multi_init();
    struct Client {
        CURL* handle;
        std::chrono::steady_clock::time_point started;
    };
    std::vector<Client> clients(CLIENTS);
    int issued = 0, failed = 0;
    auto issue = [&](Client& client) {
        // A finished handle has to leave the multi handle before it can be added again for another
        // transfer. The connection stays in the multi handle's pool, which is what keeps it alive
        // between requests. On a client's first request there is nothing to remove, and the call
        // does no harm.
        curl_multi_remove_handle(multi, client.handle);
        client.started = std::chrono::steady_clock::now();
        curl_multi_add_handle(multi, client.handle);
        ++issued;
    };
    for (Client& client : clients) {
        client.handle = curl_easy_init();
        curl_easy_setopt(client.handle, CURLOPT_URL, url.c_str());
        // libcurl verifies the peer by default, so each handle is given the CA file that goes with
        // this server's certificate.
        curl_easy_setopt(client.handle, CURLOPT_CAINFO, catalogue.server->caFile().c_str());
        curl_easy_setopt(client.handle, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(client.handle, CURLOPT_TIMEOUT_MS, 5000L);
        issue(client);
    }
    const auto deadline = std::chrono::steady_clock::now() + TIME_LIMIT;
    int running = 0;
    int finished = 0;
    while (finished < REQUESTS_PER_RUN && std::chrono::steady_clock::now() < deadline) {
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The message must be read before issue() runs below, because removing the handle
            // invalidates it.
            auto client = std::find_if(clients.begin(), clients.end(), [&](const Client& c) { return c.handle == message->easy_handle; });
            long status = 0;
            curl_easy_getinfo(client->handle, CURLINFO_RESPONSE_CODE, &status);
            // libcurl reports CURLE_OK for an HTTP error answer too, so the status is checked as
            // well. The latency runs from issue() to the moment this loop sees the completion.
            if (message->data.result == CURLE_OK && status == 200)
                latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - client->started).count());
            else
                ++failed;
            ++finished;
            // Each completion starts one replacement, which holds 32 requests in flight. After
            // completion 3968 all 4000 are issued, and the last 32 finish without being replaced.
            if (issued < REQUESTS_PER_RUN) issue(*client);
        }
        // Sleeps until a socket is ready or 10 ms pass, so the loop does not spin and still checks
        // the deadline.
        curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }
    for (Client& client : clients) {
        curl_multi_remove_handle(multi, client.handle);
        curl_easy_cleanup(client.handle);
    }
    curl_multi_cleanup(multi);
    // Requests not finished by the deadline count as failed: 3990 finished with 2 failures gives 2
    // + 10 = 12.
    return failed + (REQUESTS_PER_RUN - finished);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With four values, p = 0.50 picks index 2, the third smallest; p = 1 would give index 4,
    // which the minimum brings back to 3.
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

void Run(benchmark::State& state, const std::string& path) {
    // Latencies pool over the iterations, so the percentiles come from up to 12,000 samples.
    // Failed requests add to the elapsed time but not to the request rate.
    std::vector<double> latencies;
    int failed = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        failed += Load(path, latencies);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["requests_per_s"] = static_cast<double>(latencies.size()) / std::max(seconds, 1e-9);
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["failed"] = failed;
}

void BM_GenreQuery(benchmark::State& state) { Run(state, "crossPromos.json?orderBy=%22gameGenre%22&equalTo=3"); }
void BM_VersionDocument(benchmark::State& state) { Run(state, "version.json"); }

BENCHMARK(BM_GenreQuery)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_VersionDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
