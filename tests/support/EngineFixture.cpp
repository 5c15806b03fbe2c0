/*
 * Gives each test its own engine, built in SetUp from Settings and destroyed in TearDown.
 * ClickButton finds an object in that engine's scene and turns each reason a press could not land
 * into a test failure of its own.
 */
#include "support/EngineFixture.h"
#include "engine/runtime/Engine.h"

#include "engine/ui/Button.h"

namespace testing_support {

EngineTest::EngineTest() { engine::Debug::SetStderrEnabled(false); }

EngineTest::~EngineTest() = default;

engine::EngineSettings EngineTest::Settings() const {
    engine::EngineSettings settings;
    settings.frameTime = FRAME_TIME;
    settings.seed = SEED;
    settings.dataDir = dataDir_.Path();
    settings.assetsDir = OUTPOST_SOURCE_DIR "/assets";
    // The engine gets a fake transport whatever web settings it passes, which is what lets web()
    // cast the transport to FakeTransport.
    settings.makeTransport = [](const engine::WebSettings&) { return std::make_unique<engine::FakeTransport>(); };
    return settings;
}

// Built here and not in the constructor, where a derived fixture's Settings override would not be
// called yet.
void EngineTest::SetUp() { engine_ = std::make_unique<engine::Engine>(Settings()); }

// Ends the engine while the members of derived fixtures still exist.
void EngineTest::TearDown() { engine_.reset(); }

bool EngineTest::ClickButton(std::string_view path) {
    const std::string where(path);
    engine::GameObject* object = engine::GameObject::Find(path);
    if (!object) {
        ADD_FAILURE() << "ClickButton: no active object at \"" << where << "\"";
        return false;
    }
    auto* button = object->GetComponent<engine::Button>();
    if (!button) {
        ADD_FAILURE() << "ClickButton: \"" << where << "\" has no Button";
        return false;
    }
    if (!button->isActiveAndEnabled()) {
        ADD_FAILURE() << "ClickButton: the Button of \"" << where << "\" is disabled";
        return false;
    }
    if (!button->interactable) {
        ADD_FAILURE() << "ClickButton: the Button of \"" << where << "\" is not interactable";
        return false;
    }
    return button->Click();
}

}  // namespace testing_support
