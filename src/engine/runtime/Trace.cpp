/*
 * Sends trace events as JSON lines to one process-wide writer. SetClock stores the frame and time
 * that Emit stamps on later events, and TraceFile installs a file writer for as long as it lives.
 * The mutex guards the writer; the clock values are atomics read without it.
 */
#include "engine/runtime/Trace.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct TraceState {
    std::mutex mutex;
    Trace::Writer writer;
    std::atomic<std::uint64_t> frame{0};
    std::atomic<double> realtime{0.0};
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

void Trace::SetWriter(Writer writer) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    enabled_ = static_cast<bool>(writer);
    state.writer = std::move(writer);
}

void Trace::SetClock(std::uint64_t frame, double realtime) {
    auto& state = State();
    state.frame.store(frame, std::memory_order_relaxed);
    state.realtime.store(realtime, std::memory_order_relaxed);
}

void Trace::Emit(std::string_view kind, nlohmann::ordered_json members) {
    if (!enabled()) return;
    auto& state = State();
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = state.frame.load(std::memory_order_relaxed);
    line["t"] = state.realtime.load(std::memory_order_relaxed);
    line["kind"] = kind;
    // Merged after the stamps, so a member named frame, t or kind replaces the stamped value.
    for (auto& [key, value] : members.items()) line[key] = std::move(value);
    // Replace bad UTF-8 rather than fail: the trace must never stop a run.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::lock_guard lock(state.mutex);
    // Checked again because the writer may have been cleared since enabled() was read. It runs
    // under the lock, so it must not call Emit or SetWriter.
    if (state.writer) state.writer(text);
}

TraceFile::TraceFile(const std::string& path) {
    if (path == "-") {
        file_ = stdout;
    } else {
        file_ = std::fopen(path.c_str(), "w");
        owned_ = file_ != nullptr;
    }
    if (!file_) return;
    Trace::SetWriter([file = file_](const std::string& line) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
    });
}

TraceFile::~TraceFile() {
    if (!file_) return;
    // Removed before closing, since the writer holds this raw FILE pointer.
    Trace::SetWriter(nullptr);
    if (owned_) std::fclose(file_);
    else std::fflush(file_);
}

}  // namespace engine
