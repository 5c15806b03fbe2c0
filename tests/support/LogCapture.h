// Captures what the engine logs while it is alive, for assertions in tests.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace testing_support {

struct LoggedLine {
    engine::LogLevel level;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedLine> Lines() const;
    std::vector<std::string> Texts(engine::LogLevel level) const;
    /// True if some line of that level contains the fragment.
    bool Contains(engine::LogLevel level, const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LoggedLine> lines_;
    engine::Debug::SinkId sink_;
};

}  // namespace testing_support
