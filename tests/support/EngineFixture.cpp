#include "support/EngineFixture.h"

namespace testing_support {

EngineTest::EngineTest() { engine::Debug::SetStderrEnabled(false); }

EngineTest::~EngineTest() = default;

engine::EngineSettings EngineTest::Settings() const {
    engine::EngineSettings settings;
    settings.frameTime = FRAME_TIME;
    settings.seed = SEED;
    settings.dataDir = dataDir_.Path();
    settings.assetsDir = OUTPOST_SOURCE_DIR "/assets";
    settings.makeTransport = [](const engine::WebSettings&) { return std::make_unique<engine::FakeTransport>(); };
    return settings;
}

void EngineTest::SetUp() { engine_ = std::make_unique<engine::Engine>(Settings()); }

void EngineTest::TearDown() { engine_.reset(); }

}  // namespace testing_support
