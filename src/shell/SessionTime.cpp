// The clock keeps its object across scene loads but does not look for copies:
// a scene that brings another one simply has two.
#include "shell/SessionTime.h"

#include <charconv>

#include "engine/Behaviour.h"

namespace shell {
namespace {

// Written over `out`, whose storage is kept: the clock's label changes every frame.
void WriteSeconds(float seconds, std::string& out) {
    char text[64];
    out.assign(text, std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed).ptr);
}

}  // namespace

std::string SessionTime::FormatSeconds(float seconds) {
    std::string text;
    WriteSeconds(seconds, text);
    return text;
}

void SessionTime::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void SessionTime::Update() {
    if (engine::Text* label = sessionTime.get())
        WriteSeconds(static_cast<float>(engine::Time::realtimeSinceStartup()), label->text);
}

}  // namespace shell
