#include "engine/core/Trace.h"

#include <cerrno>
#include <cstring>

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

TraceState& CurrentTrace() {
    static TraceState state;
    return state;
}

}  // namespace

void Trace::SetWriter(Writer writer) {
    auto& state = CurrentTrace();
    std::lock_guard lock(state.mutex);
    enabled_ = static_cast<bool>(writer);
    state.writer = std::move(writer);
}

void Trace::SetClock(std::uint64_t frame, double realtime) {
    auto& state = CurrentTrace();
    state.frame.store(frame, std::memory_order_relaxed);
    state.realtime.store(realtime, std::memory_order_relaxed);
}

void Trace::Emit(std::string_view kind, nlohmann::ordered_json members) {
    if (!enabled()) return;
    auto& state = CurrentTrace();
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = state.frame.load(std::memory_order_relaxed);
    line["t"] = state.realtime.load(std::memory_order_relaxed);
    line["kind"] = kind;
    for (auto& [key, value] : members.items()) line[key] = std::move(value);
    // Replace bad UTF-8 rather than fail: the trace must never stop a run.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::lock_guard lock(state.mutex);
    if (state.writer) state.writer(text);
}

TraceFile::TraceFile(const std::string& path) : path_(path == "-" ? "standard output" : path) {
    if (path == "-") {
        file_ = stdout;
    } else {
        // "e": close-on-exec, so no program we start inherits the trace.
        file_ = std::fopen(path.c_str(), "we");
        owned_ = file_ != nullptr;
        if (!file_) error_ = errno;
    }
    if (!file_) return;
    // Every write is checked: a trace cut short by a full disk must be
    // reported, never passed off as a whole run. The writer runs under the
    // trace's lock, so the first error is kept without a race.
    Trace::SetWriter([this](const std::string& line) {
        if (error_ != 0) return;
        if (std::fputs(line.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) error_ = errno ? errno : EIO;
    });
}

TraceFile::~TraceFile() { Close(); }

bool TraceFile::Close() {
    if (!file_) return error_ == 0;
    Trace::SetWriter(nullptr);
    errno = 0;
    const int closed = owned_ ? std::fclose(file_) : std::fflush(file_);
    if (closed == EOF && error_ == 0) error_ = errno ? errno : EIO;
    file_ = nullptr;
    return error_ == 0;
}

std::string TraceFile::Error() const {
    if (error_ == 0) return {};
    return "cannot write the trace to " + path_ + ": " + std::strerror(error_);
}

}  // namespace engine
