// The trace: one JSON object per line, each with "frame", "t" (unscaled
// seconds) and "kind", for a person or a test to see what a run did.
// Emitting without a writer attached costs one check, and the building of
// the members at the call unless they are made lazily.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
public:
    using Writer = std::function<void(const std::string& line)>;

    /// Attaches the writer that receives every line (nullptr detaches).
    static void SetWriter(Writer writer);
    static bool enabled() { return enabled_.load(std::memory_order_relaxed); }
    /// Writes a line of that kind with the given members; safe from any thread.
    static void Emit(std::string_view kind, nlohmann::ordered_json members = nlohmann::ordered_json::object());
    /// The same with the members made by `make`, called only while a writer is attached: for the
    /// lines of every shot, whose members cost far more to build than the check.
    template <class Make>
        requires std::is_invocable_r_v<nlohmann::ordered_json, Make&>
    static void Emit(std::string_view kind, Make&& make) {
        if (enabled()) Emit(kind, nlohmann::ordered_json(make()));
    }
    /// The frame loop stamps each frame's number and time here.
    static void SetClock(std::uint64_t frame, double realtime);

private:
    static inline std::atomic<bool> enabled_{false};
};

/// Writes trace lines to a file, or to standard output for "-".
class TraceFile {
public:
    explicit TraceFile(const std::string& path);
    /// Close(), its result unseen: call Close() to know.
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    /// True when the file is open and every line so far was written.
    bool ok() const { return file_ != nullptr && error_ == 0; }
    /// Detaches, flushes and closes; false when the file could not be opened or any line was not written whole.
    bool Close();
    /// What went wrong ("cannot write the trace to <path>: <reason>"); empty while nothing did.
    std::string Error() const;

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    std::atomic<int> error_{0};  // the first failure's errno; 0 while every write succeeded
};

}  // namespace engine
