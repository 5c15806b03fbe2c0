// The catalogue backend: the query subset and its errors as the hosted
// interface answers them, files read again when they change, HTTPS with its
// own certificate, pictures kept inside their folder, and each fault rule
// seen from a client.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "Database.h"
#include "Faults.h"
#include "PromoServer.h"
#include "support/TempDir.h"

using Json = nlohmann::ordered_json;

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Four games over two genres, keyed as the backend keys them.
void WriteCatalogue(const std::filesystem::path& dir, int version) {
    WriteFile(dir / "database.json", Json{{"crossPromos",
                                           {{"11", {{"_id", 1}, {"gameGenre", 3}, {"gameName", "A"}}},
                                            {"7", {{"_id", 2}, {"gameGenre", 4}, {"gameName", "B"}}},
                                            {"x", {{"_id", 3}, {"gameGenre", 3}, {"gameName", "C"}}},
                                            {"9", {{"_id", 4}, {"gameName", "D"}}}}},
                                          {"list", Json::array({{{"_id", 5}, {"gameGenre", 3}}, {{"_id", 6}, {"gameGenre", 4}}})},
                                          {"version", version}}
                                         .dump());
    WriteFile(dir / "rules.json",
              R"({"rules": {"crossPromos": {".indexOn": ["gameGenre"]}, "list": {".indexOn": "gameGenre"}}})");
}

std::multimap<std::string, std::string> Params(std::initializer_list<std::pair<const std::string, std::string>> list) {
    return {list};
}

TEST(CatalogueDatabase, AnswersPathsAndQueriesAsTheHostedInterfaceDoes) {
    testing_support::TempDir dir;
    WriteCatalogue(dir.Path(), 7);
    promo::Database database(dir.Path());
    struct Case {
        const char* path;
        std::multimap<std::string, std::string> query;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"/version", {}, 200, "7"},
        {"/nothing/here", {}, 200, "null"},
        {"/crossPromos/7/gameName", {}, 200, "\"B\""},
        {"/crossPromos", Params({{"orderBy", "\"gameGenre\""}, {"equalTo", "3"}}), 200,
         R"({"11":{"_id":1,"gameGenre":3,"gameName":"A"},"x":{"_id":3,"gameGenre":3,"gameName":"C"}})"},
        {"/crossPromos", Params({{"orderBy", "\"gameGenre\""}, {"startAt", "4"}}), 200,
         R"({"7":{"_id":2,"gameGenre":4,"gameName":"B"}})"},
        {"/crossPromos", Params({{"orderBy", "\"gameGenre\""}, {"limitToFirst", "1"}}), 200,
         R"({"9":{"_id":4,"gameName":"D"}})"},  // a member without the child sorts first
        {"/crossPromos", Params({{"orderBy", "\"$key\""}, {"limitToLast", "2"}}), 200,
         R"({"11":{"_id":1,"gameGenre":3,"gameName":"A"},"x":{"_id":3,"gameGenre":3,"gameName":"C"}})"},
        {"/crossPromos", Params({{"orderBy", "\"$key\""}, {"endAt", "\"9\""}}), 200,
         R"({"7":{"_id":2,"gameGenre":4,"gameName":"B"},"9":{"_id":4,"gameName":"D"}})"},
        {"/list", Params({{"orderBy", "\"gameGenre\""}, {"equalTo", "4"}}), 200, R"({"1":{"_id":6,"gameGenre":4}})"},
        {"/crossPromos", Params({{"orderBy", "\"_id\""}, {"equalTo", "1"}}), 400,
         R"({"error":"Index not defined, add \".indexOn\": \"_id\", for path \"/crossPromos\", to the rules"})"},
        {"/crossPromos", Params({{"orderBy", "gameGenre"}}), 400, R"({"error":"orderBy must be a valid JSON encoded path"})"},
        {"/crossPromos", Params({{"equalTo", "3"}}), 400,
         R"({"error":"orderBy must be defined when other query parameters are defined"})"},
        {"/crossPromos", Params({{"orderBy", "\"gameGenre\""}, {"equalTo", "{}"}}), 400,
         R"({"error":"Constraint index field must be a JSON primitive"})"},
        {"/crossPromos", Params({{"nonsense", "true"}}), 400, R"({"error":"Invalid parameter: nonsense"})"},
        {"/crossPromos", Params({{"print", "ugly"}}), 400, R"({"error":"print must be either 'pretty' or 'silent'"})"},
        {"/cross.Promos", {}, 400, R"({"error":"Invalid path: /cross.Promos"})"},
        // What the client sent is quoted whatever its bytes: no 500 for a path or name that is no UTF-8.
        {"/\xFF.x", {}, 400, "{\"error\":\"Invalid path: /\xEF\xBF\xBD.x\"}"},
        {"/crossPromos", Params({{"\xFF", "1"}}), 400, "{\"error\":\"Invalid parameter: \xEF\xBF\xBD\"}"},
    };
    for (const Case& c : cases) {
        const promo::RestAnswer answer = database.Get(c.path, c.query);
        EXPECT_EQ(answer.status, c.status) << c.path;
        EXPECT_EQ(answer.body, c.body) << c.path;
    }
    EXPECT_EQ(database.Get("/version", Params({{"print", "pretty"}})).body, "7");
    EXPECT_NE(database.Get("/crossPromos/7", Params({{"print", "pretty"}})).body.find("\n  \"_id\": 2"), std::string::npos);
}

// The documented order: null, false, true, numbers, texts, objects, ties by key; keys that read
// as 32-bit integers first and by number, the rest as texts ("007" is a text, not 7).
TEST(CatalogueDatabase, QueriesAnswerInTheDocumentedOrder) {
    testing_support::TempDir dir;
    WriteFile(dir.Path() / "database.json",
              R"({"byValue": {"s": "x", "o": {"k": 1}, "t": true, "10": 5, "f": false, "9": 5, "n": -1.5, "z": null},
                  "byKey": {"a": 0, "2147483648": 0, "10": 0, "7": 0, "007": 0, "-1": 0}})");
    WriteFile(dir.Path() / "rules.json", R"({"rules": {}})");
    promo::Database database(dir.Path());
    struct Case {
        const char* path;
        const char* orderBy;
        const char* body;
    };
    const Case cases[] = {
        {"/byValue", "\"$value\"", R"({"z":null,"f":false,"t":true,"n":-1.5,"9":5,"10":5,"s":"x","o":{"k":1}})"},
        {"/byKey", "\"$key\"", R"({"-1":0,"7":0,"10":0,"007":0,"2147483648":0,"a":0})"},
    };
    for (const Case& c : cases) {
        const promo::RestAnswer answer = database.Get(c.path, Params({{"orderBy", c.orderBy}}));
        EXPECT_EQ(answer.status, 200) << c.path;
        EXPECT_EQ(answer.body, c.body) << c.path;
    }
    // A bound is compared in the same order: up to false, true is left out.
    EXPECT_EQ(database.Get("/byValue", Params({{"orderBy", "\"$value\""}, {"endAt", "false"}})).body,
              R"({"z":null,"f":false})");
}

TEST(CatalogueDatabase, AChangedFileIsReadAgainAndABrokenOneIsAnErrorNotACrash) {
    testing_support::TempDir dir;
    WriteCatalogue(dir.Path(), 7);
    promo::Database database(dir.Path());
    EXPECT_EQ(database.Get("/version", {}).body, "7");
    WriteCatalogue(dir.Path(), 12345);  // another size, so the change shows whatever the clock's grain
    EXPECT_EQ(database.Get("/version", {}).body, "12345");
    WriteFile(dir.Path() / "database.json", "{broken");
    EXPECT_EQ(database.Get("/version", {}).status, 500);
    WriteFile(dir.Path() / "database.json", "[7]");
    EXPECT_EQ(database.Get("/version", {}).status, 500) << "a tree that is no object has no paths";
    EXPECT_EQ(database.Problem(), "database.json is not a JSON object");
    // Valid and an object, but more than the game takes in one answer; such a file held every
    // request for as long as its parse took, minutes at a hundred megabytes.
    WriteFile(dir.Path() / "database.json",
              "{\"version\": 7, \"pad\": \"" + std::string(promo::Database::MAX_FILE_BYTES, 'x') + "\"}");
    EXPECT_EQ(database.Get("/version", {}).status, 500);
    EXPECT_EQ(database.Problem(), "database.json is larger than 8388608 bytes, the most the game takes in one answer");
    // Small, but a million levels deep: answering it copied and wrote it out a level a call, and
    // the stack ran out (the server, or play serving its sample, ended on SIGSEGV).
    const std::size_t levels = 1000000;
    WriteFile(dir.Path() / "database.json",
              "{\"version\": 7, \"deep\": " + std::string(levels, '[') + std::string(levels, ']') + "}");
    EXPECT_EQ(database.Get("/", {}).status, 500);
    EXPECT_EQ(database.Get("/deep", {}).status, 500);
    EXPECT_EQ(database.Problem(), "database.json is nested too deeply");
}

// A pipe by the name of the tree: its open waited for a writer under the lock every request
// takes, so every answer waited and the server could not be stopped. A hang would hold the
// whole suite, so it ends this program with a failure instead.
TEST(CatalogueDatabase, AFileThatIsNoRegularFileIsAnErrorAndNeverWaitedOn) {
    testing_support::TempDir dir;
    WriteCatalogue(dir.Path(), 7);
    std::filesystem::remove(dir.Path() / "database.json");
    ASSERT_EQ(mkfifo((dir.Path() / "database.json").c_str(), 0600), 0);
    promo::Database database(dir.Path());
    auto answer = std::async(std::launch::async, [&] { return database.Get("/version", {}); });
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "the database waited on a pipe\n");
        std::_Exit(1);
    }
    EXPECT_EQ(answer.get().status, 500);
    EXPECT_EQ(database.Problem(), "database.json is not a regular file (a device, pipe or socket)");
}

TEST(FaultRules, ParseAndMatchByPathPattern) {
    std::string problem;
    const auto status = promo::ParseFaultRule("/version.json=status=503", problem);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->kind, promo::FaultKind::Status);
    EXPECT_EQ(status->status, 503);
    EXPECT_TRUE(promo::ParseFaultRule("/pictures/*=wrongpicture", problem));
    for (const char* bad : {"version.json=stall", "/x=explode", "/x=status=99", "/x"})
        EXPECT_FALSE(promo::ParseFaultRule(bad, problem)) << bad;
    EXPECT_TRUE(promo::PathMatches("/pictures/*", "/pictures/a/b.png"));
    EXPECT_TRUE(promo::PathMatches("/g?.png", "/g1.png"));
    EXPECT_FALSE(promo::PathMatches("/pictures/*", "/version.json"));
    EXPECT_FALSE(promo::PathMatches("/version.json", "/version.json.bak"));
}

// A run that ends at once (a refused data folder) stops its server right after
// starting it; a stop the server did not yet listen for used to be lost and the
// wait for its thread never ended. A hang would hold the whole suite, so it
// ends this program with a failure instead.
TEST(ServerLifetime, AStopRightAfterStartEndsTheServer) {
    testing_support::TempDir dir;
    WriteCatalogue(dir.Path(), 1);
    auto cycles = std::async(std::launch::async, [&] {
        for (int i = 0; i < 50; ++i) {
            promo::ServerOptions options;
            options.dataDir = dir.Path();
            options.http = true;
            promo::PromoServer server(options);
            server.Start();
            server.Stop();
        }
    });
    if (cycles.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "a stop right after start never ended the server\n");
        std::_Exit(1);
    }
}

class Served : public ::testing::Test {
protected:
    void Start(std::vector<std::string> faults = {}) {
        WriteCatalogue(dir_.Path(), 3);
        WriteFile(dir_.Path() / "pictures" / "a.png", "picture-a");
        WriteFile(dir_.Path() / "pictures" / "b.png", "picture-b");
        WriteFile(dir_.Path() / "secret.txt", "not for clients");
        promo::ServerOptions options;
        options.dataDir = dir_.Path();
        for (const std::string& text : faults) {
            std::string problem;
            options.faults.push_back(*promo::ParseFaultRule(text, problem));
        }
        server_ = std::make_unique<promo::PromoServer>(options);
        server_->Start();
    }
    std::unique_ptr<httplib::SSLClient> Client(bool trusted = true) {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server_->port());
        if (trusted) client->set_ca_cert_path(server_->caFile().c_str());
        client->enable_server_certificate_verification(true);
        client->set_read_timeout(1, 0);
        return client;
    }
    testing_support::TempDir dir_;
    std::unique_ptr<promo::PromoServer> server_;
};

TEST_F(Served, HttpsWithItsOwnCertificateOnlyGetAndHeadAndOnlyThePicturesFolder) {
    Start();
    EXPECT_EQ(server_->url(), "https://127.0.0.1:" + std::to_string(server_->port()) + "/");
    auto client = Client();
    auto version = client->Get("/version.json");
    ASSERT_TRUE(version) << httplib::to_string(version.error());
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(version->body, "3");
    EXPECT_EQ(client->Head("/version.json")->status, 200);
    EXPECT_EQ(client->Post("/version.json", "{}", "application/json")->status, 405);
    EXPECT_EQ(client->Get("/pictures/a.png")->body, "picture-a");
    for (const char* escape : {"/pictures/../secret.txt", "/pictures/%2e%2e/secret.txt", "/pictures/"})
        EXPECT_EQ(client->Get(escape)->status, 404) << escape;
    // Larger than the game takes: named at once rather than read whole at every request.
    WriteFile(dir_.Path() / "pictures" / "huge.png", std::string(promo::Database::MAX_FILE_BYTES + 1, 'x'));
    const auto huge = client->Get("/pictures/huge.png");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 500);
    EXPECT_NE(huge->body.find("picture larger than 8388608 bytes"), std::string::npos) << huge->body.substr(0, 80);

    EXPECT_FALSE(Client(false)->Get("/version.json")) << "a client that does not trust the certificate gets nothing";
}

TEST_F(Served, EachFaultRuleFailsTheRequestItMatchesAndStopNeverHangs) {
    Start({"/version.json=status=500", "/crossPromos.json=truncate", "/pictures/a.png=reset", "/rules.json=refuse",
           "/garbage.json=garbage", "/pictures/b.png=wrongpicture", "/big.json=oversize", "/slow.json=slow",
           "/stall.json=stall"});
    auto client = Client();
    EXPECT_EQ(client->Get("/version.json")->status, 500);
    EXPECT_FALSE(client->Get("/crossPromos.json")) << "a body shorter than its length";
    EXPECT_FALSE(client->Get("/pictures/a.png")) << "cut mid-body";
    EXPECT_FALSE(client->Get("/rules.json")) << "no body at all";
    const auto garbage = client->Get("/garbage.json");
    ASSERT_TRUE(garbage);
    EXPECT_TRUE(Json::parse(garbage->body, nullptr, false).is_discarded());
    EXPECT_EQ(client->Get("/pictures/b.png")->body, "picture-a") << "another picture of the folder";
    const auto big = client->Get("/big.json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->body.size(), 20u * 1024 * 1024);
    EXPECT_EQ(client->Get("/slow.json")->body, "null") << "the right answer, slowly";
    auto impatient = Client();
    impatient->set_read_timeout(0, 30000);
    EXPECT_FALSE(impatient->Get("/slow.json")) << "one byte every 100 ms outlasts a 30 ms read";
    EXPECT_FALSE(client->Get("/stall.json"));

    std::thread stalled([this] { Client()->Get("/stall.json"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    server_->Stop();
    stalled.join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3)) << "a stalled answer ends with the server";
}

}  // namespace
