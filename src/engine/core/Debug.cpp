// Sinks are kept in a small table behind a mutex because ad-network threads
// may log too; the table is short and logging is never on a hot path.
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// The state shared by all Debug calls. The mutex guards sinks and nextId; stderrEnabled is atomic
// so it can be switched or queried without the lock.
struct SinkTable {
    std::mutex mutex;
    std::vector<std::pair<Debug::SinkId, Debug::Sink>> sinks;
    Debug::SinkId nextId = 1;
    std::atomic<bool> stderrEnabled{true};
};

// Built on first use, so code that logs during static initialization still finds a constructed
// table.
SinkTable& Table() {
    static SinkTable table;
    return table;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Message: return "message";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "message";
}

void Debug::Log(std::string_view text) { Write(LogLevel::Message, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
    auto& table = Table();
    // The copy provides the terminating null that %s needs and the std::string that sinks take.
    const std::string line(text);
    // Held until the last sink returns, which keeps lines from different threads in one order for
    // every sink. The mutex is not recursive, so a sink that called back into Debug's locking
    // methods would lock it twice.
    std::lock_guard lock(table.mutex);
    if (table.stderrEnabled.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level).data(), line.c_str());
    }
    for (auto& [id, sink] : table.sinks) sink(level, line);
}

Debug::SinkId Debug::AddSink(Sink sink) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer sink.
    const SinkId id = table.nextId++;
    table.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Debug::RemoveSink(SinkId id) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // An unknown id removes nothing. Because Write calls sinks under the same lock, the sink is
    // not running on another thread once this returns.
    std::erase_if(table.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Debug::SetStderrEnabled(bool enabled) { Table().stderrEnabled = enabled; }
bool Debug::StderrEnabled() { return Table().stderrEnabled; }

}  // namespace engine
