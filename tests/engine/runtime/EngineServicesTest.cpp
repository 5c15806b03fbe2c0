// The services the engine wires into its frame: stored preferences committed
// at the end of the frame, web operations finished in step 3, input sampled in
// step 4, pause and quit, the application's identity and the trace kinds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/Recorder.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/image/Png.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/core/Routine.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

using engine::GameObject;
using engine_tests::Journal;
using engine_tests::Recorder;

namespace {

// Drives a running engine frame by frame and checks what its services show to game code. A test
// changes something through the static calls, steps with RunFrames, then compares results from up
// to three sides: the static calls again, the captured trace, and the preferences as a separate
// reader finds them on disk. Many checks sit on both sides of a RunFrames call, because the frame
// boundary is where preferences are committed, web replies delivered and input sampled. The second
// fixture, further down, adds an external program that opens links and compares the arguments that
// program recorded.
class EngineServices : public testing_support::EngineTest {
protected:
    /// What another reader of the database sees now: only committed values.
    int CommittedInt(const std::string& key) {
        // A fresh reader is opened for each call, so the answer reflects the database at that
        // moment and not the engine's own pending values. The two negative results differ on
        // purpose: -1 means the store opened but holds no such int, -2 that it could not be opened
        // at all.
        auto reader = engine::PrefsStore::OpenReadOnly(dataDir_.Path());
        return reader ? reader->GetInt(key, -1) : -2;
    }
    testing_support::TraceCapture trace;
    Journal journal;  // outlives the engine, whose teardown still reports to it
};

// Time reads the clocks of the engine that runs, and fails plainly when none does.
TEST_F(EngineServices, TheClocksAreTheRunningEnginesAndOnlyWhileItRuns) {
    // Frames run first so that the clock is above zero. Without that, the 0.0 expected from the
    // second engine below could not be told from a clock that simply carried on.
    RunFrames(3);
    EXPECT_EQ(engine::Time::frameCount(), engine().time().frameCount);
    EXPECT_EQ(engine::Time::time(), engine().time().time);
    EXPECT_EQ(engine::Time::deltaTime(), engine().time().deltaTime);
    EXPECT_GT(engine::Time::time(), 0.0);
    engine_.reset();
    EXPECT_THROW(engine::Time::deltaTime(), std::logic_error);
    EXPECT_THROW(engine::Time::frameCount(), std::logic_error);
    // The replacement has run no frame yet, so a time of 0.0 shows that the clocks start afresh
    // with each engine.
    engine_ = std::make_unique<engine::Engine>(Settings());
    EXPECT_EQ(engine::Time::frameCount(), engine().time().frameCount) << "the new engine's clocks";
    EXPECT_EQ(engine::Time::time(), 0.0);
}

// The lower modules reach the engine's parts through the service context: each is the running
// engine's while it runs, a second engine is refused without disturbing the first, and nothing
// is left pointing at a gone engine.
TEST_F(EngineServices, EachServiceIsTheRunningEnginesAndWithdrawnWithIt) {
    // Addresses are compared, not values: each lookup must give the very object this engine owns.
    EXPECT_EQ(engine::Service<engine::World>::Find(), &engine().world());
    EXPECT_EQ(engine::Service<engine::Scheduler>::Find(), &engine().scheduler());
    EXPECT_EQ(engine::Service<engine::SceneManager>::Find(), &engine().scenes());
    EXPECT_EQ(engine::Service<engine::WebService>::Find(), &engine().web());
    EXPECT_EQ(engine::Service<engine::InputState>::Find(), &engine().input());
    EXPECT_EQ(engine::Service<engine::ApplicationState>::Find(), &engine().application());
    GameObject& made = GameObject::Create("Made");
    EXPECT_EQ(GameObject::Find("Made"), &made) << "static forms act on the running engine's world";

    // The constructor itself throws, so no second object comes to exist. The two checks after it
    // make sure the failed attempt left the first engine's registrations and its place as the
    // current engine alone.
    EXPECT_THROW(engine::Engine second(Settings()), std::logic_error);
    EXPECT_EQ(engine::Service<engine::World>::Find(), &engine().world()) << "the refused engine withdrew nothing";
    EXPECT_EQ(&engine::Engine::Current(), &engine());

    // From here on two kinds of answer are expected: a raw lookup gives null, while static calls
    // that need an engine to work on throw std::logic_error. The covered-screen question is the
    // exception, since it has a sensible answer without an engine.
    engine_.reset();
    EXPECT_EQ(engine::Service<engine::World>::Find(), nullptr);
    EXPECT_EQ(engine::Service<engine::Scheduler>::Find(), nullptr);
    EXPECT_EQ(engine::Service<engine::WebService>::Find(), nullptr);
    EXPECT_EQ(engine::Service<engine::AudioBackend>::Find(), nullptr);
    EXPECT_FALSE(engine::Engine::HasCurrent());
    EXPECT_THROW(GameObject::Create("Orphan"), std::logic_error);
    EXPECT_THROW(engine::SceneManager::ActiveSceneIndex(), std::logic_error);
    EXPECT_FALSE(engine::Input::IsCovered()) << "asked with no engine, the screen is simply not covered";
}

// Follows one value through both views: the engine reads 150 at once, the outside reader still
// gets -1, and after one frame both agree. Getting -1 and not -2 also shows that the database
// could already be opened before the first commit.
TEST_F(EngineServices, PreferencesChangedInAFrameAreCommittedAtItsEnd) {
    engine::PlayerPrefs::SetInt("PlayerCash", 150);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerCash"), 150) << "reads see writes at once";
    EXPECT_EQ(CommittedInt("PlayerCash"), -1) << "not committed before the frame ends";
    RunFrames(1);
    EXPECT_EQ(CommittedInt("PlayerCash"), 150);

    auto lines = trace.OfKind("prefs");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["key"], "PlayerCash");
    EXPECT_EQ(lines[0]["type"], "int");
    EXPECT_EQ(lines[0]["value"], 150);
}

// Pausing is a commit point of its own, so no frame runs between the write and the outside read.
// Inactive objects are passed over: the hidden one leaves no entry in the expected journal.
TEST_F(EngineServices, PauseReachesEveryLiveBehaviourAndCommitsPreferences) {
    GameObject& a = Make("A");
    a.AddComponent<Recorder>(&journal, "A");
    GameObject& b = Make("B");
    b.AddComponent<Recorder>(&journal, "B");
    GameObject& hidden = Make("Hidden");
    hidden.AddComponent<Recorder>(&journal, "H");
    hidden.SetActive(false);
    RunFrames(1);
    // Drops whatever the first frame recorded, so the exact comparison at the end covers pause and
    // resume entries alone.
    journal.clear();

    engine::PlayerPrefs::SetString("Level", "3");
    engine().SetApplicationPaused(true);
    EXPECT_EQ(CommittedInt("Level"), -1) << "a text, read as an int, gives the default";
    auto reader = engine::PrefsStore::OpenReadOnly(dataDir_.Path());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetString("Level"), "3") << "committed on pause, before any frame ends";
    engine().SetApplicationPaused(true);  // a repeat is no news
    engine().SetApplicationPaused(false);
    // Three calls give two rounds of entries, because the repeated pause changes nothing. Within a
    // round the objects report in the order they were made.
    EXPECT_EQ(journal, (Journal{"A.Pause", "B.Pause", "A.Resume", "B.Resume"}));
    EXPECT_TRUE(engine::Application::isPaused() == false);
}

// The value is read back before any frame has run, so the commit must come from Quit itself.
// Asking for five more frames then has to leave the frame count where it was.
TEST_F(EngineServices, QuitCommitsAndStopsTheLoop) {
    engine::PlayerPrefs::SetFloat("Volume", 0.5f);
    engine::Application::Quit();
    auto reader = engine::PrefsStore::OpenReadOnly(dataDir_.Path());
    ASSERT_TRUE(reader);
    EXPECT_FLOAT_EQ(reader->GetFloat("Volume"), 0.5f);
    const auto frame = engine::Time::frameCount();
    RunFrames(5);
    EXPECT_EQ(engine::Time::frameCount(), frame);
}

class Fetcher : public engine::Behaviour {
public:
    std::vector<std::string> outcomes;
    // The address is taken by value because the coroutine outlives the call that starts it: its
    // own copy is still there after the wait, where a reference to the caller's temporary would
    // dangle.
    engine::Routine Fetch(std::string url, bool texture) {
        engine::WebOperation operation = texture ? engine::Web::GetTexture(url) : engine::Web::Get(url);
        co_await operation;
        std::string outcome = url + " -> ";
        // Failure has to be tested first, since the texture branch dereferences its result and a
        // failed operation may have none to give.
        if (operation.Failed()) outcome += "error " + operation.error();
        else if (texture) outcome += std::to_string(operation.texture()->Width()) + "x" +
                                     std::to_string(operation.texture()->Height());
        else outcome += operation.text();
        // The frame number is read after the wait, so it tells in which frame the coroutine
        // resumed, not when the request began.
        outcome += " @" + std::to_string(engine::Time::frameCount());
        outcomes.push_back(outcome);
    }
};

TEST_F(EngineServices, WebOperationsFinishInTheOrderTheTransportCompletesThem) {
    Fetcher& fetcher = Make("Fetcher").AddComponent<Fetcher>();
    // Unequal sides, so that swapped width and height would show up in the outcome.
    engine::Texture2D picture(3, 2);
    web().Respond("https://a.test/text", "hello");
    web().Respond("https://a.test/pic.png", engine::Png::Encode(picture));
    web().Respond("https://a.test/missing", "not here", 404);
    // The transport succeeds here with a body that is no image, so the error must come from
    // decoding it as a texture.
    web().Respond("https://a.test/notpng", "plain text");
    fetcher.StartCoroutine(fetcher.Fetch("https://a.test/text", false));
    fetcher.StartCoroutine(fetcher.Fetch("https://a.test/pic.png", true));
    fetcher.StartCoroutine(fetcher.Fetch("https://a.test/missing", false));
    fetcher.StartCoroutine(fetcher.Fetch("https://a.test/notpng", true));
    RunFrames(2);
    EXPECT_TRUE(fetcher.outcomes.empty()) << "nothing finishes before the transport does";

    // Completed in the reverse of their start order, yet both are delivered in frame 3 with the
    // picture first. Across frames the transport decides: the text request started first but ends
    // in frame 4, because it was completed after frame 3.
    ASSERT_TRUE(web().Complete("https://a.test/missing"));
    ASSERT_TRUE(web().Complete("https://a.test/pic.png"));
    RunFrames(1);
    ASSERT_TRUE(web().Complete("https://a.test/notpng"));
    ASSERT_TRUE(web().Complete("https://a.test/text"));
    RunFrames(1);
    ASSERT_EQ(fetcher.outcomes.size(), 4u);
    EXPECT_EQ(fetcher.outcomes[0], "https://a.test/pic.png -> 3x2 @3") << "start order within one frame";
    EXPECT_EQ(fetcher.outcomes[1], "https://a.test/missing -> error HTTP 404 @3");
    EXPECT_EQ(fetcher.outcomes[2], "https://a.test/text -> hello @4");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the decoder's wording open.
    EXPECT_EQ(fetcher.outcomes[3].rfind("https://a.test/notpng -> error ", 0), 0u) << fetcher.outcomes[3];
    EXPECT_EQ(engine().web().InFlight(), 0u);
}

TEST_F(EngineServices, AWebRequestWhoseWaiterWasDestroyedFinishesHarmlessly) {
    GameObject& object = Make("Fetcher");
    Fetcher& fetcher = object.AddComponent<Fetcher>();
    web().Respond("https://a.test/text", "hello");
    fetcher.StartCoroutine(fetcher.Fetch("https://a.test/text", false));
    // The object goes while its request is still open, and a frame passes before the reply comes.
    // Neither reference is used after this point; the check relies on the engine's own count of
    // open requests.
    engine::Destroy(object);
    RunFrames(1);
    web().CompleteAll();
    RunFrames(2);
    EXPECT_EQ(engine().web().InFlight(), 0u);
}

TEST_F(EngineServices, InputIsSampledOncePerFrame) {
    PressBack();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape)) << "seen from the next frame on";
    RunFrames(1);
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
    RunFrames(1);
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape)) << "down for one frame only";

    // The button stays down over two frames to separate the edge from the state: the press shows
    // in the first frame only, the held state in both.
    engine().input().SetButton("Fire", true);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::GetButtonDown("Fire"));
    EXPECT_TRUE(engine::Input::GetButton("Fire"));
    RunFrames(1);
    EXPECT_FALSE(engine::Input::GetButtonDown("Fire"));
    EXPECT_TRUE(engine::Input::GetButton("Fire"));
    engine().input().SetButton("Fire", false);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::GetButtonUp("Fire"));
    EXPECT_FALSE(engine::Input::GetButton("Fire"));
    EXPECT_FALSE(engine::Input::GetButton("Heal")) << "a button never fed reads as released";

    engine().input().SetAxis("Horizontal", -0.5f);
    EXPECT_EQ(engine::Input::GetAxis("Horizontal"), 0.0f);
    RunFrames(1);
    EXPECT_EQ(engine::Input::GetAxis("Horizontal"), -0.5f) << "held until fed again";
    RunFrames(1);
    EXPECT_EQ(engine::Input::GetAxis("Horizontal"), -0.5f);
}

TEST_F(EngineServices, ApplicationIdentityComesFromTheShippedGameSettings) {
    EXPECT_EQ(engine::Application::productName(), "Outpost Strike");
    EXPECT_EQ(engine::Application::identifier(), "com.rezavazorod.outpoststrike");
    EXPECT_FALSE(engine::Application::version().empty());
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Android);
    EXPECT_EQ(engine::Application::persistentDataPath(), dataDir_.Path().string());
}

TEST_F(EngineServices, LogLinesAndUrlsReachTheTrace) {
    engine::Debug::LogWarning("low ammo");
    engine::Application::OpenURL("market://details?id=x");
    auto logs = trace.OfKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "warning");
    EXPECT_EQ(logs[0]["text"], "low ammo");
    auto urls = trace.OfKind("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], "market://details?id=x");
    EXPECT_EQ(engine().application().openedUrls(), std::vector<std::string>{"market://details?id=x"});
}

// With an opener set, links go to it as one argument, never through a shell.
class UrlOpening : public testing_support::EngineTest {
protected:
    engine::EngineSettings Settings() const override {
        auto settings = EngineTest::Settings();
        settings.application.urlOpener = OUTPOST_BINARY_DIR "/tests/record_args";
        return settings;
    }
    // The variable is set before the base set-up so that it is in the environment a launched
    // opener inherits.
    void SetUp() override {
        record_ = dataDir_.Path() / "args.txt";
        setenv("RECORD_ARGS_FILE", record_.c_str(), 1);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();  // reaps the opener
        unsetenv("RECORD_ARGS_FILE");
    }
    std::string RecordedArguments() {
        // The opener is a separate process, so its file appears some time after the call. The wait
        // is at most 500 steps of 10 ms, about five seconds; if no file turns up, the result is an
        // empty string and the comparison fails instead of hanging.
        for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path record_;
};

// Each form of command in the link would create the marker file if a shell interpreted it. The
// recorded text is checked first because that waits for the opener to run; the marker's absence
// would mean little before then.
TEST_F(UrlOpening, ShellMetacharactersReachTheOpenerAsOneExactArgument) {
    const std::filesystem::path marker = dataDir_.Path() / "pwned";
    const std::string url = "https://example.com/?q=a;touch " + marker.string() + "&x=$(touch " +
                            marker.string() + ")|`touch " + marker.string() + "`'\"";
    engine::Application::OpenURL(url);
    EXPECT_EQ(RecordedArguments(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(UrlOpening, OnlyWebAndStoreLinksAreLaunched) {
    engine::Application::OpenURL("file:///etc/passwd");
    engine::Application::OpenURL("javascript:alert(1)");
    // An absence cannot be polled for, so a fixed pause gives a wrongly launched opener time to
    // leave its file. The accepted link afterwards shows that the opener does work in this set-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record_));
    EXPECT_EQ(engine().application().openedUrls().size(), 2u) << "still recorded";
    engine::Application::OpenURL("market://details?id=com.example");
    EXPECT_EQ(RecordedArguments(), "market://details?id=com.example\n");
}

}  // namespace
