// What a frame pays while something outside goes wrong: a flush while
// another process holds the prefs database's write lock (it must fail at
// once and be tried again later, not wait), and the longest Poll of a large
// download from a server on 127.0.0.1 (bounded by the per-Poll byte budget).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "BenchDir.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/web/CurlTransport.h"

namespace {

void BM_FlushWhileAnotherWriterHoldsTheLock(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    BenchDir dir;
    engine::PrefsStore store(dir.path);
    store.SetInt("cash", 1);
    store.Flush();
    sqlite3* other = nullptr;
    if (sqlite3_open((dir.path / engine::PrefsStore::FILE_NAME).c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(other));
        sqlite3_close(other);
        return;
    }
    int counter = 1;  // the value on disk: every iteration changes it
    for (auto _ : state) {
        store.SetInt("cash", ++counter);
        if (store.Flush()) state.SkipWithError("the flush got through a held lock");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_FlushWhileAnotherWriterHoldsTheLock)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

double ThreadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// One 8 MiB body; the counters are the slowest Poll of the download, in
// wall time ("longest_poll_us", which a busy machine inflates by preemption)
// and in this thread's CPU time ("longest_poll_cpu_us", the frame's own work).
void BM_LongestPollOfAnEightMiBDownload(benchmark::State& state) {
    const std::string body(8 * 1024 * 1024, 'x');
    httplib::Server server;
    server.Get("/big", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    setenv("no_proxy", "*", 1);
    double longest = 0, longestCpu = 0;
    for (auto _ : state) {
        engine::WebSettings settings;
        settings.maxBodyBytes = 16 * 1024 * 1024;
        engine::CurlTransport transport(settings);
        auto request = std::make_shared<engine::WebRequest>("http://127.0.0.1:" + std::to_string(port) + "/big");
        transport.Start(request);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!request->isDone && std::chrono::steady_clock::now() < deadline) {
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = ThreadCpuMicroseconds();
            transport.Poll();
            longestCpu = std::max(longestCpu, ThreadCpuMicroseconds() - startCpu);
            const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, took);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the rest of a frame
        }
        if (!request->isDone || !request->error.empty() || request->bytes.size() != body.size())
            state.SkipWithError("the download did not complete");
    }
    state.counters["longest_poll_us"] = longest;
    state.counters["longest_poll_cpu_us"] = longestCpu;
    server.stop();
    serving.join();
}
BENCHMARK(BM_LongestPollOfAnEightMiBDownload)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
