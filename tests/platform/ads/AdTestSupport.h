// Helpers of the ad-network tests: a listener object for AppLovin's events
// and a look at the "ad" lines of the trace.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "engine/core/Messages.h"
#include "support/TraceCapture.h"

namespace ads_test {

class EventListener : public engine::Behaviour {
public:
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::function<void(const std::string&)> react;

    void onAppLovinEventReceived(const std::string& event) {
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
        if (react) react(event);
    }
    const engine::MessageTable* Messages() const override {
        static const auto table =
            engine::MessageTableFor<EventListener>().Call("onAppLovinEventReceived", &EventListener::onAppLovinEventReceived);
        return &table;
    }
};

/// "format action detail" of every "ad" line of one network, oldest first.
inline std::vector<std::string> AdLines(const testing_support::TraceCapture& trace, const std::string& network) {
    std::vector<std::string> lines;
    for (const auto& line : trace.OfKind("ad")) {
        if (line.value("network", "") != network) continue;
        std::string text = line.value("format", "") + " " + line.value("action", "");
        if (line.contains("detail")) text += " " + line["detail"].get<std::string>();
        lines.push_back(text);
    }
    return lines;
}

}  // namespace ads_test
