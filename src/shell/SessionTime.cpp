// The clock keeps its object across scene loads but does not look for copies:
// a scene that brings another one simply has two.
#include "shell/SessionTime.h"

#include <charconv>

#include "engine/Behaviour.h"

namespace shell {

std::string SessionTime::FormatSeconds(float seconds) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

void SessionTime::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void SessionTime::Update() {
    if (sessionTime) sessionTime->text = FormatSeconds(static_cast<float>(engine::Time::realtimeSinceStartup()));
}

}  // namespace shell
