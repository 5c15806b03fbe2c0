// FakeTransport: scripted answers, completion in the order a test chooses,
// always applied in the next Poll.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "support/FakeTransport.h"

using engine::FakeTransport;
using engine::WebRequest;
using RequestPtr = std::shared_ptr<WebRequest>;

namespace {

// Each test gets its own transport. Requests are shared pointers, so a test can keep reading a
// request's outcome after the transport has finished with it.
class FakeTransportTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetStderrEnabled(false); }

    // Starting only puts the request in flight. It finishes after a release and a Poll, or after a
    // Poll alone when auto-complete is on.
    RequestPtr Get(const std::string& url) {
        auto request = std::make_shared<WebRequest>(url);
        transport.Start(request);
        return request;
    }

    FakeTransport transport;
};

TEST_F(FakeTransportTest, RequestsFinishInTheChosenOrderEachInTheNextPoll) {
    transport.Respond("https://a/", "A");
    auto a = Get("https://a/");
    auto b = Get("https://b/");
    auto c = Get("https://c/");
    // Answers may be scripted after the request started.
    transport.Respond("https://b/", "B");
    transport.Respond("https://c/", "C");
    transport.Poll();
    EXPECT_FALSE(a->isDone || b->isDone || c->isDone) << "nothing finishes until released";

    ASSERT_TRUE(transport.Complete("https://c/"));
    EXPECT_FALSE(c->isDone) << "a release takes effect in the next Poll";
    // The released request still counts as in flight until Poll applies its answer.
    EXPECT_EQ(transport.InFlight(), 3u);
    transport.Poll();
    EXPECT_TRUE(c->isDone);
    EXPECT_FALSE(a->isDone || b->isDone);
    EXPECT_EQ(c->Text(), "C");

    // Takes the oldest request still in flight, which is a, since c has finished and b was started
    // later.
    ASSERT_TRUE(transport.CompleteNext());
    transport.Poll();
    EXPECT_TRUE(a->isDone);
    EXPECT_FALSE(b->isDone);

    // The result is the number of requests released, here only b.
    EXPECT_EQ(transport.CompleteAll(), 1u);
    transport.Poll();
    EXPECT_EQ(b->Text(), "B");
    EXPECT_EQ(b->status, 200);
    EXPECT_EQ(b->error, "");
    EXPECT_EQ(transport.InFlight(), 0u);
    EXPECT_FALSE(transport.CompleteNext());
    // Lists the URLs in the order they were started, finished ones included, although they
    // completed as c, a, b.
    EXPECT_EQ(transport.StartedUrls(), (std::vector<std::string>{"https://a/", "https://b/", "https://c/"}));
}

TEST_F(FakeTransportTest, ScriptedFailuresEndLikeRealOnes) {
    struct Case {
        std::string url;
        long status;
        std::string body;
        std::string error;
    };
    // Fail stands for a connection that gave no HTTP answer: status 0, no body and the given text
    // as the error. An answer with status 404 or 500 keeps its body and gets an error made from
    // the status.
    transport.Fail("https://down/", "Couldn't connect to server");
    transport.Respond("https://gone/", "gone", 404);
    transport.Respond("https://broken/", "oops", 500);
    const std::vector<Case> cases = {
        {"https://down/", 0, "", "Couldn't connect to server"},
        {"https://gone/", 404, "gone", "HTTP 404"},
        {"https://broken/", 500, "oops", "HTTP 500"},
    };
    std::vector<RequestPtr> requests;
    // Started in the order of the cases, so requests[i] belongs to cases[i] below.
    for (const auto& c : cases) requests.push_back(Get(c.url));
    EXPECT_EQ(transport.CompleteAll(), cases.size());
    transport.Poll();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_TRUE(requests[i]->Failed());
        EXPECT_EQ(requests[i]->status, cases[i].status);
        EXPECT_EQ(requests[i]->Text(), cases[i].body);
        EXPECT_EQ(requests[i]->error, cases[i].error);
    }
}

TEST_F(FakeTransportTest, UnscriptedRequestsStayPendingOrFailAsConfigured) {
    auto waiting = Get("https://unknown/");
    // Without a scripted answer there is nothing to finish with, so the release is refused and
    // CompleteAll passes the request over.
    EXPECT_FALSE(transport.Complete("https://unknown/"));
    EXPECT_EQ(transport.CompleteAll(), 0u);
    transport.Poll();
    EXPECT_FALSE(waiting->isDone);
    EXPECT_EQ(transport.PendingUrls(), std::vector<std::string>{"https://unknown/"});

    // Applies to the request that is already in flight: the same Complete call that was refused
    // above now succeeds and ends it with an error.
    transport.SetUnscripted(FakeTransport::Unscripted::Fail);
    ASSERT_TRUE(transport.Complete("https://unknown/"));
    transport.Poll();
    EXPECT_EQ(waiting->error, "no scripted answer for https://unknown/");
    EXPECT_EQ(waiting->status, 0);
}

TEST_F(FakeTransportTest, SameUrlTwiceCompletesOldestFirstAndARestartForgetsTheOldOutcome) {
    transport.Respond("https://v/", "one");
    auto first = Get("https://v/");
    auto second = Get("https://v/");
    ASSERT_TRUE(transport.Complete("https://v/"));
    transport.Poll();
    EXPECT_TRUE(first->isDone);
    EXPECT_FALSE(second->isDone);

    // Replaces the earlier answer for this URL. The second request was started before the change
    // and still ends offline, so the script in force when it is completed counts, not the one at
    // its start.
    transport.Fail("https://v/", "offline");
    transport.Start(first);
    EXPECT_FALSE(first->isDone);
    EXPECT_TRUE(first->bytes.empty());
    transport.Start(first);  // already running: ignored, not queued twice
    // The second request and the restarted first one. Queuing the first twice would give 3.
    EXPECT_EQ(transport.InFlight(), 2u);
    EXPECT_EQ(transport.CompleteAll(), 2u);
    transport.Poll();
    EXPECT_EQ(first->error, "offline");
    EXPECT_EQ(second->error, "offline");
}

TEST_F(FakeTransportTest, AutoCompleteAnswersInTheFirstPollAfterStart) {
    transport.SetAutoComplete(true);
    transport.Respond("https://catalogue/", R"({"version":3})");
    auto known = Get("https://catalogue/");
    auto unknown = Get("https://picture/");
    EXPECT_FALSE(known->isDone);
    // No release is needed in this mode. The request without a script is left pending and is
    // picked up by the Poll after its answer is added.
    transport.Poll();
    EXPECT_EQ(known->Text(), R"({"version":3})");
    EXPECT_FALSE(unknown->isDone);
    // The body ends in a zero byte, so the comparison below also shows that it is kept by length
    // and not cut off like a C string.
    transport.Respond("https://picture/", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0});
    transport.Poll();
    EXPECT_EQ(unknown->bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0}));
}

}  // namespace
