/*
 * Registers a sink with the engine's log and keeps each line for tests to query. The mutex guards
 * the lines in the sink and in every reader, so a line may arrive from another thread during a
 * query. Readers return copies, which stay valid after Clear.
 */
#include "support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() {
    // The sink holds this object's address, so it must be removed before the object goes.
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, text});
    });
}

LogCapture::~LogCapture() { engine::Debug::RemoveSink(sink_); }

std::vector<LoggedLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts(engine::LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_)
        if (line.level == level) out.push_back(line.text);
    return out;
}

bool LogCapture::Contains(engine::LogLevel level, const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace testing_support
