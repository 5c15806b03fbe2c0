// A behaviour that writes every lifecycle call it gets into a shared journal,
// with hooks so a test can act from inside any call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine_tests {

using Journal = std::vector<std::string>;

class Recorder : public engine::Behaviour {
public:
    Recorder() = default;
    Recorder(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}

    Journal* journal = nullptr;
    std::string label;
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override {
        if (journal) journal->push_back(label + (paused ? ".Pause" : ".Resume"));
    }

private:
    void Note(const char* call, const std::function<void(Recorder&)>& hook) {
        if (journal) journal->push_back(label + "." + call);
        if (hook) hook(*this);
    }
};

/// The entries of the journal that start with a prefix ("A." for one object).
inline Journal Only(const Journal& journal, const std::string& suffix) {
    Journal out;
    for (const auto& line : journal)
        if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(line);
    return out;
}

}  // namespace engine_tests
