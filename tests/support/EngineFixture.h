// The fixture most tests start from: a fresh engine on the virtual clock,
// a temporary data directory, a captured log and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Objects.h"
#include "engine/scene/World.h"
#include "support/FakeTransport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    static constexpr double FRAME_TIME = 1.0 / 60.0;
    static constexpr std::uint64_t SEED = 12345;

    EngineTest();
    ~EngineTest() override;

    engine::Engine& engine() { return *engine_; }
    void RunFrames(int frames) { engine_->RunFrames(frames); }
    void RunSeconds(double seconds) { engine_->RunSeconds(seconds); }
    /// A new object outside any builder (lifecycle runs as components are added).
    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, parent);
    }
    /// Runs the function as a builder: lifecycle calls wait until it returns.
    template <class F>
    void Build(F&& builder) {
        engine::Build(std::function<void()>(std::forward<F>(builder)));
    }
    /// The scripted web transport every fixture engine runs on.
    engine::FakeTransport& web() { return static_cast<engine::FakeTransport&>(engine_->web().transport()); }
    /// Presses the back key; the next frame sees it.
    void PressBack() { engine_->input().PressKey(engine::KeyCode::Escape); }
    std::vector<std::string> Errors() const { return log_.Texts(engine::LogLevel::Error); }
    /// Presses the Button on the active object at `path` (a name or "Parent/Child",
    /// as GameObject::Find reads it), as a tap would. Adds a test failure and returns
    /// false when there is no such object or Button, or the Button would not take the
    /// press (disabled or not interactable); a test about a refused press calls
    /// Button::Click itself.
    bool ClickButton(std::string_view path);

    /// Settings of the fixture's engine; a test fixture may change them before SetUp.
    virtual engine::EngineSettings Settings() const;

    void SetUp() override;
    void TearDown() override;

    TempDir dataDir_;
    LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
