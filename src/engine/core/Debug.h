// The engine's log: three levels, any number of sinks (stderr, the trace,
// a capture for tests). Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Callable.h"

namespace engine {

enum class LogLevel { Message, Warning, Error };

/// The level's name as the trace writes it: "message", "warning", "error".
std::string_view LogLevelName(LogLevel level);

class Debug {
public:
    using Sink = Callable<void(LogLevel, const std::string&)>;
    using SinkId = int;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Sinks are called in the order added, under the log's lock: a sink must not log.
    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);

    /// The stderr sink is on unless switched off (tests and quiet runs switch it off).
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
};

}  // namespace engine
