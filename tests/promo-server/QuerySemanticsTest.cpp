// The query semantics beyond the game's own requests, each as the hosted
// interface documents it: a child path to order by, array members addressed
// by index, keys that are always text, rules with a $wildcard level, shallow
// reads; every error a JSON body naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Database.h"
#include "support/TempDir.h"

namespace query_semantics {

using Params = std::multimap<std::string, std::string>;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class Semantics : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir_.Path() / "database.json", R"({
          "s": {"a": {"s": {"t": 2}, "n": 5}, "b": {"s": {"t": 1}}, "c": {"s": 3}, "d": {"n": 1}},
          "arr": [{"g": 1}, {"g": 2}, "three"],
          "tasks": {"2024-01-01": {"x": {"p": 2}, "y": {"p": 1}}, "2024-01-02": {"z": {"p": 1}},
                    "special": {"w": {"p": 1}}},
          "keys": {"1": "one", "2": "two", "10": "ten", "b": "bee", "a": "ay"},
          "value": 7})");
        WriteFile(dir_.Path() / "rules.json", R"({"rules": {
          "s": {".indexOn": ["s/t"]}, "arr": {".indexOn": "g"},
          "tasks": {"special": {".read": true}, "$date": {".indexOn": "p"}}}})");
    }
    testing_support::TempDir dir_;
};

TEST_F(Semantics, EachQueryAnswersAsDocumented) {
    promo::Database database(dir_.Path());
    const std::string keyType = R"({"error":"Provided key index type is invalid, must be string"})";
    struct Case {
        const char* what;
        const char* path;
        Params query;
        int status;
        std::string body;
    };
    const Case cases[] = {
        // A child path orders by a member below each member; those without it sort first, as null.
        {"nested child", "/s", {{"orderBy", "\"s/t\""}, {"equalTo", "1"}}, 200, R"({"b":{"s":{"t":1}}})"},
        {"nested order", "/s", {{"orderBy", "\"s/t\""}}, 200,
         R"({"c":{"s":3},"d":{"n":1},"b":{"s":{"t":1}},"a":{"s":{"t":2},"n":5}})"},
        {"path with outer slashes", "/s", {{"orderBy", "\"/s/t/\""}, {"equalTo", "2"}}, 200, R"({"a":{"s":{"t":2},"n":5}})"},
        {"unindexed child", "/s", {{"orderBy", "\"n\""}}, 400,
         R"({"error":"Index not defined, add \".indexOn\": \"n\", for path \"/s\", to the rules"})"},
        {"bad child path", "/s", {{"orderBy", "\"s/t.u\""}}, 400, R"({"error":"orderBy must be a valid JSON encoded path"})"},
        // Array members are the keys 0, 1, 2 ... for paths as for queries.
        {"array member", "/arr/1", {}, 200, R"({"g":2})"},
        {"array text member", "/arr/2", {}, 200, R"("three")"},
        {"below an array member", "/arr/1/g", {}, 200, "2"},
        {"past the array", "/arr/3", {}, 200, "null"},
        {"index not written plainly", "/arr/01", {}, 200, "null"},
        {"query on an array", "/arr", {{"orderBy", "\"g\""}, {"equalTo", "2"}}, 200, R"({"1":{"g":2}})"},
        // Keys are always text: a bound of another type is refused, a text bound orders as keys do.
        {"$key number bound", "/keys", {{"orderBy", "\"$key\""}, {"startAt", "1"}}, 400, keyType},
        {"$key boolean bound", "/keys", {{"orderBy", "\"$key\""}, {"equalTo", "true"}}, 400, keyType},
        {"$key null bound", "/keys", {{"orderBy", "\"$key\""}, {"endAt", "null"}}, 400, keyType},
        {"$key text bound", "/keys", {{"orderBy", "\"$key\""}, {"startAt", "\"2\""}}, 200,
         R"({"2":"two","10":"ten","a":"ay","b":"bee"})"},
        // A rules level named $something stands for every key at that level, unless the key has its own rules.
        {"wildcard rule", "/tasks/2024-01-01", {{"orderBy", "\"p\""}, {"limitToFirst", "1"}}, 200, R"({"y":{"p":1}})"},
        {"wildcard rule, other key", "/tasks/2024-01-02", {{"orderBy", "\"p\""}, {"equalTo", "1"}}, 200, R"({"z":{"p":1}})"},
        {"own rules before the wildcard", "/tasks/special", {{"orderBy", "\"p\""}}, 400,
         R"({"error":"Index not defined, add \".indexOn\": \"p\", for path \"/tasks/special\", to the rules"})"},
        {"rule one level down only", "/tasks", {{"orderBy", "\"p\""}}, 400,
         R"({"error":"Index not defined, add \".indexOn\": \"p\", for path \"/tasks\", to the rules"})"},
        // shallow: the keys, each as true; a value as itself.
        {"shallow root", "/", {{"shallow", "true"}}, 200, R"({"s":true,"arr":true,"tasks":true,"keys":true,"value":true})"},
        {"shallow array", "/arr", {{"shallow", "true"}}, 200, R"({"0":true,"1":true,"2":true})"},
        {"shallow value", "/value", {{"shallow", "true"}}, 200, "7"},
        {"shallow missing", "/nothing", {{"shallow", "true"}}, 200, "null"},
        {"shallow false", "/value", {{"shallow", "false"}}, 200, "7"},
        {"shallow with a query", "/s", {{"shallow", "true"}, {"orderBy", "\"$key\""}}, 400,
         R"({"error":"Mixing 'shallow' and querying parameters is not supported"})"},
        {"shallow neither true nor false", "/s", {{"shallow", "yes"}}, 400,
         R"({"error":"shallow must be either 'true' or 'false'"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const promo::RestAnswer answer = database.Get(c.path, c.query);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        if (answer.status != 200) {
            const auto parsed = nlohmann::json::parse(answer.body, nullptr, false);
            EXPECT_TRUE(parsed.is_object() && parsed["error"].is_string()) << "an error is a JSON body naming it";
        }
    }
}

// A hot query is answered from what was written for it before, until a file changes.
TEST_F(Semantics, AnAnswerIsKeptUntilEitherFileChanges) {
    promo::Database database(dir_.Path());
    const Params query = {{"orderBy", "\"s/t\""}, {"equalTo", "1"}};
    const auto first = database.Answer("/s", query);
    EXPECT_EQ(database.Answer("/s", query), first) << "the same text, not written again";
    EXPECT_NE(database.Answer("/s", {{"orderBy", "\"s/t\""}, {"equalTo", "2"}}), first);

    WriteFile(dir_.Path() / "database.json", R"({"s": {"e": {"s": {"t": 1}}}})");
    const auto changed = database.Answer("/s", query);
    EXPECT_EQ(changed->body, R"({"e":{"s":{"t":1}}})");
    WriteFile(dir_.Path() / "rules.json", R"({"rules": {}})");
    EXPECT_EQ(database.Answer("/s", query)->status, 400) << "the index is gone with the new rules";
}

}  // namespace query_semantics
