// Collects the trace while alive, parsed, for tests that check what a run did.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

namespace testing_support {

class TraceCapture {
public:
    TraceCapture() {
        engine::Trace::SetWriter([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(nlohmann::json::parse(line));
        });
    }
    ~TraceCapture() { engine::Trace::SetWriter(nullptr); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    /// Every line of that kind, oldest first.
    std::vector<nlohmann::json> OfKind(std::string_view kind) const {
        std::lock_guard lock(mutex_);
        std::vector<nlohmann::json> found;
        for (const auto& line : lines_)
            if (line.value("kind", "") == kind) found.push_back(line);
        return found;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> lines_;
};

}  // namespace testing_support
