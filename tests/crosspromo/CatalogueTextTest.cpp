// The catalogue's documents and stored text: records to models, the two ways
// the stored array text is built, and the reader that must accept both.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameDocument.h"
#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"
#include "crosspromo/Constants.h"
#include "crosspromo/CrossPromoModel.h"

using CrossPromoSDK::CatalogueError;
using CrossPromoSDK::CatalogueText;
using CrossPromoSDK::CrossPromoModel;
using CrossPromoSDK::GameGenreType;
using CrossPromoSDK::ImageResource;
using CrossPromoSDK::Json;

namespace {

// A complete, enabled record as the backend sends it.
Json Record(std::int64_t id, const std::string& name = "Car Racing 3D", int genre = 1) {
    // The slot letter only goes into the address, so id 42 with "b" gives .../42b.png. An image
    // carries no name here, because the reader forms that itself.
    auto image = [id](const char* slot) {
        return Json{{"imageURL", "https://img.example.org/" + std::to_string(id) + slot + ".png"},
                    {"hash", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"}};
    };
    // Every member the reader requires is present, so a test can remove or change one and know
    // what caused the outcome.
    return Json{{"_id", id},
                {"_isEnabled", true},
                {"androidID", "com.example.game" + std::to_string(id)},
                {"appleID", "id" + std::to_string(id)},
                {"gameName", name},
                {"gameGenre", genre},
                {"bannerImage", image("b")},
                {"listItemImage", image("l")},
                {"iconImage", image("i")}};
}

// Going through a vector makes the result an array even for one record or none.
std::string Array(const std::vector<Json>& records) { return Json(records).dump(); }

// Keeps the order of the models, so comparing the ids checks which records were taken and also
// where they stand.
std::vector<std::int64_t> Ids(const std::vector<CrossPromoModel>& models) {
    std::vector<std::int64_t> ids;
    for (const CrossPromoModel& model : models) ids.push_back(model.ID);
    return ids;
}

}  // namespace

TEST(CrossPromoModel, ReadsEveryMemberAndNamesTheImages) {
    const CrossPromoModel model = CrossPromoModel::CreateObjectFromDictionary(Record(42, "Car Racing 3D", 1));
    EXPECT_EQ(model.ID, 42);
    EXPECT_EQ(model.GameName, "Car Racing 3D");
    EXPECT_EQ(model.GameGenre, GameGenreType::Racing);
    EXPECT_EQ(model.AndroidID, "com.example.game42");
    EXPECT_EQ(model.AppleID, "id42");
    // The name "42_banner" is not in the record: it is put together from the id and the slot.
    EXPECT_EQ(model.BannerImage, (ImageResource{"42_banner", "https://img.example.org/42b.png", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"}));
    EXPECT_EQ(model.ListItemImage.ImageName, "42_listItem");
    EXPECT_EQ(model.ListItemImage.ImageURL, "https://img.example.org/42l.png");
    EXPECT_EQ(model.IconImage.ImageName, "42_icon");
    EXPECT_EQ(model.IconImage.ImageURL, "https://img.example.org/42i.png");
    EXPECT_EQ(ImageResource(), (ImageResource{"", "", ""}));
}

TEST(CrossPromoModel, NumbersReadAlikeAsNumbersOrDigitStrings) {
    const CrossPromoModel expected = CrossPromoModel::CreateObjectFromDictionary(Record(42));
    Json record = Record(42);
    // Both numbers become digit strings while the rest stays, so the whole model must equal the
    // one read from plain numbers.
    record["_id"] = "42";
    record["gameGenre"] = "1";
    EXPECT_EQ(CrossPromoModel::CreateObjectFromDictionary(record), expected);

    // A whole number written with a fraction is that number.
    record["_id"] = 42.0;
    record["gameGenre"] = 1.0;
    EXPECT_EQ(CrossPromoModel::CreateObjectFromDictionary(record), expected);

    // This is the largest signed 64-bit value, which a detour through a double would round. The
    // image name shows that the id is also written out in full.
    record["_id"] = "9223372036854775807";
    EXPECT_EQ(CrossPromoModel::CreateObjectFromDictionary(record).ID, INT64_MAX);
    EXPECT_EQ(CrossPromoModel::CreateObjectFromDictionary(record).IconImage.ImageName, "9223372036854775807_icon");
    // Other texts come through their text form too, and the genre is not range-checked.
    record = Record(7);
    // A number and a boolean are accepted where text is expected: 2048 becomes "2048" and false
    // becomes "False" with a capital letter. An empty address is accepted as well.
    record["gameName"] = 2048;
    record["appleID"] = false;
    record["gameGenre"] = 0;
    record["bannerImage"]["imageURL"] = "";
    const CrossPromoModel model = CrossPromoModel::CreateObjectFromDictionary(record);
    EXPECT_EQ(model.GameName, "2048");
    EXPECT_EQ(model.AppleID, "False");
    EXPECT_EQ(model.GameGenre, static_cast<GameGenreType>(0));
    EXPECT_EQ(model.BannerImage.ImageURL, "");
    // Genres 0 and 11 are simply cast, so code that switches over the genre has to cope with
    // values that have no enumerator.
    record["gameGenre"] = 11;
    EXPECT_EQ(CrossPromoModel::CreateObjectFromDictionary(record).GameGenre, static_cast<GameGenreType>(11));
}

TEST(CrossPromoModel, RejectsRecordsItCannotRead) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*change)(Json&);
    };
    // Members may not be missing or null, and numbers must be whole, plain digits and in range.
    // The limits are tried one step outside: 9223372036854775808 is 2^63, one more than the id can
    // hold, and 2147483648 is 2^31, one more than the genre can. An image that already brings
    // "_imgName" is refused, since that name is the reader's to give.
    const std::vector<Case> cases = {
        {"missing _id", [](Json& r) { r.erase("_id"); }},
        {"missing androidID", [](Json& r) { r.erase("androidID"); }},
        {"missing appleID", [](Json& r) { r.erase("appleID"); }},
        {"missing gameName", [](Json& r) { r.erase("gameName"); }},
        {"missing gameGenre", [](Json& r) { r.erase("gameGenre"); }},
        {"missing bannerImage", [](Json& r) { r.erase("bannerImage"); }},
        {"missing listItemImage", [](Json& r) { r.erase("listItemImage"); }},
        {"missing iconImage", [](Json& r) { r.erase("iconImage"); }},
        {"missing imageURL", [](Json& r) { r["iconImage"].erase("imageURL"); }},
        {"missing hash", [](Json& r) { r["listItemImage"].erase("hash"); }},
        {"null gameName", [](Json& r) { r["gameName"] = nullptr; }},
        {"null appleID", [](Json& r) { r["appleID"] = nullptr; }},
        {"null image", [](Json& r) { r["bannerImage"] = nullptr; }},
        {"null hash", [](Json& r) { r["bannerImage"]["hash"] = nullptr; }},
        {"image as text", [](Json& r) { r["iconImage"] = "{\"imageURL\":\"\",\"hash\":\"\"}"; }},
        {"image with _imgName", [](Json& r) { r["bannerImage"]["_imgName"] = "x"; }},
        {"_id with a fraction", [](Json& r) { r["_id"] = 4.2; }},
        {"_id not digits", [](Json& r) { r["_id"] = "forty-two"; }},
        {"_id empty", [](Json& r) { r["_id"] = ""; }},
        {"_id with blanks", [](Json& r) { r["_id"] = " 42"; }},
        {"_id beyond 64 bits", [](Json& r) { r["_id"] = "9223372036854775808"; }},
        {"_id as unsigned beyond 64 bits", [](Json& r) { r["_id"] = 18446744073709551615u; }},
        {"_id as true", [](Json& r) { r["_id"] = true; }},
        {"gameGenre beyond 32 bits", [](Json& r) { r["gameGenre"] = 2147483648LL; }},
        {"gameGenre as a word", [](Json& r) { r["gameGenre"] = "Racing"; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so the changes do not add up.
        Json record = Record(42);
        c.change(record);
        EXPECT_THROW(CrossPromoModel::CreateObjectFromDictionary(record), CatalogueError) << c.what;
    }
    EXPECT_THROW(CrossPromoModel::CreateObjectFromDictionary(Json::array()), CatalogueError);
    // These two members make a complete image inside a record, yet are not enough when the image
    // is read on its own; the record's reader has to add to them first.
    EXPECT_THROW(ImageResource::CreateObjectFromDictionary(Json{{"imageURL", ""}, {"hash", ""}}), CatalogueError);
}

TEST(CatalogueText, GenreAnswerBecomesTheArrayForm) {
    // The conversion works on the text and does not parse it. For the second pair, "12": and "15":
    // are cut out, leaving {{"a":1},{"b":2}}, and the outer braces turn into brackets. In the
    // third, the escaped \"3\": survives because a backslash stands between the digit and the
    // closing quote, while the bare "2": in the fourth goes and leaves two blanks behind.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", "[]"},
        {R"({"12":{"a":1},"15":{"b":2}})", R"([{"a":1},{"b":2}])"},
        // The backend's own spacing stays; a key is removed wherever it stands, also inside strings.
        {R"({"12": {"gameName": "Car  Racing"}, "7":{"x":"say \"3\": hi"}})", R"([ {"gameName": "Car  Racing"}, {"x":"say \"3\": hi"}])"},
        {R"({"1":{"n":"a "2": b"}})", R"([{"n":"a  b"}])"},
        {R"({"99":{"k":1}})", R"([{"k":1}])"},
        // Not a database key: no digits, or not directly followed by a colon.
        {R"({"":{"k":1}})", R"(["":{"k":1}])"},
        {R"({"5" :{"k":1}})", R"(["5" :{"k":1}])"},
        // A final newline is not part of the answer.
        {"{\"3\":{\"k\":1}}\n", R"([{"k":1}])"},
    };
    for (const auto& [answer, arrayForm] : cases) EXPECT_EQ(CatalogueText::ConvertToArrayJson(answer), arrayForm) << answer;
    // Empty text, white space alone and a single character hold no pair of outer braces to
    // replace, so they are refused rather than converted.
    EXPECT_THROW(CatalogueText::ConvertToArrayJson(""), CatalogueError);
    EXPECT_THROW(CatalogueText::ConvertToArrayJson(" \n"), CatalogueError);
    EXPECT_THROW(CatalogueText::ConvertToArrayJson("7"), CatalogueError);
}

TEST(CatalogueText, EmptyGenreAnswerYieldsNoModels) {
    // Chains both steps: "{}" becomes "[]", which is a valid catalogue with no records and no
    // error.
    EXPECT_TRUE(CatalogueText::ParseData(CatalogueText::ConvertToArrayJson("{}")).empty());
}

TEST(CatalogueText, OnlyEnabledRecordsWithAnAndroidIdBecomeModels) {
    // The second, third and last records lack members that a model needs, and the last even has a
    // null name, yet none of them throws: a record that is switched off or has an empty androidID
    // is dropped before the rest of it is read.
    const std::vector<Json> records = {
        Record(1),
        Json{{"_isEnabled", false}, {"androidID", "com.example.off"}},
        Json{{"_isEnabled", true}, {"androidID", ""}},
        Record(4),
        Json{{"_isEnabled", "FALSE"}, {"androidID", "x"}, {"gameName", nullptr}},
    };
    EXPECT_EQ(Ids(CatalogueText::ParseData(Array(records))), (std::vector<std::int64_t>{1, 4}));

    // "_isEnabled" as a boolean or as the word in any letter case.
    for (const Json& enabled : {Json(true), Json("true"), Json("TRUE"), Json("True"), Json("tRuE")}) {
        Json record = Record(9);
        record["_isEnabled"] = enabled;
        // One model shows that the flag was understood as true; an unknown flag would throw
        // instead of giving an empty list.
        EXPECT_EQ(CatalogueText::ParseData(Array({record})).size(), 1u) << enabled.dump();
    }
    for (const Json& disabled : {Json(false), Json("false"), Json("False")}) {
        Json record = Record(9);
        record["_isEnabled"] = disabled;
        EXPECT_TRUE(CatalogueText::ParseData(Array({record})).empty()) << disabled.dump();
    }
}

TEST(CatalogueText, OneUnreadableRecordRejectsTheWholeCatalogue) {
    std::vector<Json> unreadable;
    // None of these is a boolean or the word for one: a number, another word, a leading blank and
    // null are errors, not a quiet "off".
    for (const Json& enabled : {Json(1), Json("yes"), Json(" true"), Json(nullptr)}) {
        Json record = Record(2);
        record["_isEnabled"] = enabled;
        unreadable.push_back(record);
    }
    Json noFlag = Record(2);
    noFlag.erase("_isEnabled");
    // Being disabled does not excuse a missing androidID, whereas an empty one is merely skipped:
    // the member has to exist in every record.
    Json noAndroid = Json{{"_isEnabled", false}};
    Json badId = Record(2);
    badId["_id"] = "2x";
    Json named = Record(2);
    named["iconImage"]["_imgName"] = "2_icon";
    for (const Json& record : {noFlag, noAndroid, badId, named, Json(5), Json("{}"), Json::array()}) unreadable.push_back(record);

    for (const Json& record : unreadable) {
        // The unreadable record stands between two good ones, so the test also shows that no
        // partial list comes back.
        EXPECT_THROW(CatalogueText::ParseData(Array({Record(1), record, Record(3)})), CatalogueError) << record.dump();
    }
    try {
        CatalogueText::ParseData(Array({Record(1), badId}));
        // Reached only if ParseData did not throw; without it a reader that accepts the record
        // would pass unnoticed.
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        // Records are counted from 0, so the second one is "record 1".
        EXPECT_STREQ(error.what(), "catalogue record 1: member \"_id\" is not a decimal integer in range");
    }
}

TEST(CatalogueText, ReaderAcceptsBothFormsAndNothingElse) {
    const std::string a = Record(1).dump();
    const std::string b = Record(2).dump();
    // One comma before the closing bracket is tolerated, with or without a blank after it, because
    // inserting records into an empty catalogue produces exactly that.
    const std::vector<std::pair<std::string, std::vector<std::int64_t>>> readable = {
        {"[]", {}},
        {"[" + a + "," + b + ",]", {1, 2}},
        {"[" + a + ", ]", {1}},
        {" [ " + a + " , " + b + " ] \n", {1, 2}},
    };
    for (const auto& [text, ids] : readable) EXPECT_EQ(Ids(CatalogueText::ParseData(text)), ids) << text;
    // The tolerance ends at one comma after at least one record: "[,]" and ",," are refused, and
    // so is "[1,]", where the comma is fine but the element is not an object.
    for (const std::string& text : {std::string(""), std::string("[,]"), "[" + a + ",,]", "[" + a + "," + b + ",,]", "," + a,
                                    "{" + a + "}", std::string("null"), "[" + a, std::string("[1,]")}) {
        EXPECT_THROW(CatalogueText::ParseData(text), CatalogueError) << text;
    }
}

TEST(CatalogueText, DeeplyNestedDocumentsAreRefusedNotRecursedInto) {
    // A record with a deep extra member: copying or writing it out would recurse once per level.
    Json record = Record(1);
    // A marker is written first and replaced in the finished text. Building the deep value as Json
    // and dumping it would put the recursion into the test itself.
    record["bannerImage"]["extra"] = "PLACEHOLDER";
    std::string text = Array({record});
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // 13 is the length of the marker's 11 letters and its two quotes, so the brackets take the
    // place of the whole string.
    text.replace(text.find("\"PLACEHOLDER\""), 13, deep);
    EXPECT_THROW(CatalogueText::ParseData(text), CatalogueError);
    std::string collected;
    // This function reports a bad answer by returning false where ParseData throws, and it leaves
    // the collected text alone.
    EXPECT_FALSE(CatalogueText::AppendGenreRecords("{\"1\":" + deep + "}", collected));
    EXPECT_EQ(collected, "");
    // Brackets inside strings are no nesting.
    record["gameName"] = std::string(1000, '[');
    // A depth count over the text therefore has to know when it is inside a string; otherwise a
    // name of 1000 brackets would be turned away.
    EXPECT_EQ(CatalogueText::ParseData(Array({record})).at(0).GameName, std::string(1000, '['));
}

TEST(CatalogueText, InsertionPutsRecordsFirstWithoutWhiteSpace) {
    // Collected records end in a comma of their own, so they can go straight after the opening
    // bracket: "[" + "a,b," + "x]".
    EXPECT_EQ(CatalogueText::InsertRecords("[x]", "a,b,"), "[a,b,x]");
    // With nothing behind them the last comma stays before the bracket, the form ParseData has to
    // accept.
    EXPECT_EQ(CatalogueText::InsertRecords("[]", "a,b,"), "[a,b,]");
    EXPECT_EQ(CatalogueText::InsertRecords("[]", ""), "[]");
    // Only the inserted part loses its blanks, even within the string "A b"; the blanks of the
    // text already stored remain.
    EXPECT_EQ(CatalogueText::InsertRecords("[ {\"k\": 1} ]", "{\"n\": \"A b\"},"), "[{\"n\":\"Ab\"}, {\"k\": 1} ]");
    EXPECT_THROW(CatalogueText::InsertRecords("", "a,"), CatalogueError);

    // Every white-space character goes, ASCII and beyond; other characters stay.
    const std::string spaces = " \t\n\v\f\r\xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80";
    // Characters must be matched as whole UTF-8 sequences. The ideographic space E3 80 80 goes
    // while E3 80 81 in the next check stays, so dropping single bytes would damage ordinary text.
    EXPECT_EQ(CatalogueText::RemoveWhiteSpace("a" + spaces + "b"), "ab");
    const std::string kept = "x\xE2\x80\x8B\xEF\xBB\xBF\xC3\xA9\xE3\x80\x81\x1F";  // zero-width space, BOM, é, 、, unit separator
    EXPECT_EQ(CatalogueText::RemoveWhiteSpace(kept), kept);
}

TEST(CatalogueText, GenreRecordsAreCollectedInMemberOrder) {
    std::string collected;
    // Member "20" comes before "10" in the answer and its record must come first in the result. A
    // JSON object type that sorts its keys would turn them round.
    EXPECT_TRUE(CatalogueText::AppendGenreRecords(R"({"20":{"_id":2},"10":{"_id":1}})", collected));
    // An answer without records is a success that adds nothing, unlike the failures below.
    EXPECT_TRUE(CatalogueText::AppendGenreRecords("{}", collected));
    EXPECT_TRUE(CatalogueText::AppendGenreRecords(R"({"5":{"_id":3}})", collected));
    EXPECT_EQ(collected, R"({"_id":2},{"_id":1},{"_id":3},)");
    // An array is refused even though it is valid JSON, and so is an object that breaks off in the
    // middle. The comparison after the loop shows that no failure left a partial record behind.
    for (const char* answer : {"", "not json", "[1,2]", "null", "{\"a\":"}) {
        EXPECT_FALSE(CatalogueText::AppendGenreRecords(answer, collected)) << answer;
    }
    EXPECT_EQ(collected, R"({"_id":2},{"_id":1},{"_id":3},)");
}

TEST(CatalogueText, RecordsFromLaterGenresLoseTheirSpacesTheFirstGenreKeepsThem) {
    // The primary genre is stored as the backend sent it...
    const std::string primary = "{\"100\": " + Record(1, "Car Racing 3D").dump(1) + "}";
    std::string stored = CatalogueText::ConvertToArrayJson(primary);
    // Conversion touches only the key, so the blanks in the name are still there.
    EXPECT_EQ(CatalogueText::ParseData(stored).at(0).GameName, "Car Racing 3D");

    // ...the other genres arrive one by one and go in front of it.
    std::string collected;
    ASSERT_TRUE(CatalogueText::AppendGenreRecords("{\"200\":" + Record(2, "Robot Wars Arena", 8).dump() + "}", collected));
    ASSERT_TRUE(CatalogueText::AppendGenreRecords("{\"300\":" + Record(3, "Moto\xC2\xA0Stunt", 1).dump() + "}", collected));
    // Blanks are dropped at this step, not while collecting, and for the inserted records only.
    stored = CatalogueText::InsertRecords(stored, collected);
    const std::vector<CrossPromoModel> models = CatalogueText::ParseData(stored);
    // The newly inserted records stand in front in the order they were collected, and the primary
    // genre's record comes last.
    EXPECT_EQ(Ids(models), (std::vector<std::int64_t>{2, 3, 1}));
    EXPECT_EQ(models[0].GameName, "RobotWarsArena");
    // The no-break space between the two words is white space as well and disappears like an
    // ordinary one.
    EXPECT_EQ(models[1].GameName, "MotoStunt");
    EXPECT_EQ(models[2].GameName, "Car Racing 3D");
    EXPECT_EQ(models[0].GameGenre, GameGenreType::Robots);

    // Into an empty stored catalogue the insertion leaves a comma before the bracket.
    const std::string fromEmpty = CatalogueText::InsertRecords(CatalogueText::ConvertToArrayJson("{}"), collected);
    // Checks the text itself first, so that the next line really exercises the reader's tolerance
    // for a comma at the end.
    EXPECT_EQ(fromEmpty.substr(fromEmpty.size() - 2), ",]");
    EXPECT_EQ(Ids(CatalogueText::ParseData(fromEmpty)), (std::vector<std::int64_t>{2, 3}));
}

TEST(CrossPromoConstants, BaseUrlIsACheckedSetting) {
    using CrossPromoSDK::Constants;
    // The base URL is static state shared by the whole process, so this holds only while no
    // earlier test has set one.
    EXPECT_EQ(Constants::BASE_URL(), "");
    Constants::SetBaseURL("https://promo.example.org/db/");
    EXPECT_EQ(Constants::VersionURL(), "https://promo.example.org/db/version.json");
    // The genre goes into the query as its number, 7 for Superhero, and the quotes around
    // gameGenre are part of the address.
    EXPECT_EQ(Constants::GenreQueryURL(GameGenreType::Superhero),
              "https://promo.example.org/db/crossPromos.json?orderBy=\"gameGenre\"&equalTo=7");
    // The first entry fails for its missing final slash, which is needed because file names are
    // simply appended to the base. In the entry with "@" the loopback address is only user
    // information; the host is what follows, so plain http is refused.
    for (const char* bad : {"https://promo.example.org/db", "ftp://promo.example.org/", "promo.example.org/", "https://", "https:///",
                            "", "http://promo.example.org/", "http://127.0.0.1@promo.example.org/", "http://[::1/",
                            "https://promo.example.org/db/?x=", "https://promo.example.org/a b/", "https://promo.example.org/\n/",
                            // Names that merely start like a loopback address are somebody's host.
                            "http://127.0.0.1.example.org/", "http://127.example.org:80/", "http://127.0.0/", "http://localhost.example.org/"}) {
        EXPECT_THROW(Constants::SetBaseURL(bad), std::invalid_argument) << bad;
    }
    // A refused value leaves the last good one in place.
    EXPECT_EQ(Constants::BASE_URL(), "https://promo.example.org/db/");
    // Plain http only reaches a development server on this machine.
    for (const char* loopback : {"http://127.0.0.1:8080/", "http://127.1.2.3/", "http://localhost/promo/", "http://[::1]:9000/"}) {
        Constants::SetBaseURL(loopback);
        EXPECT_EQ(Constants::BASE_URL(), loopback);
    }
}

// What the transport could never fetch is refused when it is set, with the reason; what it
// takes (a scheme in any case, a port with leading zeros) is taken.
TEST(CrossPromoConstants, BaseUrlProblemNamesWhatTheTransportCouldNotFetch) {
    using CrossPromoSDK::Constants;
    struct Case {
        const char* url;
        const char* problem;
    };
    // BaseURLProblem returns its finding as text and does not throw. Port 0, a sign, a second
    // colon and a value above 65535 all get the same message as letters do. A scheme in capitals
    // is still held to the loopback rule.
    for (const Case& c : {Case{"http://127.0.0.1:abc/", "has a port that is not a number from 1 to 65535"},
                          Case{"http://127.0.0.1:99999/", "has a port that is not a number from 1 to 65535"},
                          Case{"https://promo.example.org:0/", "has a port that is not a number from 1 to 65535"},
                          Case{"https://promo.example.org:+1/", "has a port that is not a number from 1 to 65535"},
                          Case{"https://promo.example.org:1:2/", "has a port that is not a number from 1 to 65535"},
                          Case{"https://:443/", "has no host"},
                          Case{"https://a<b.example.org/", "has a host that is neither a host name nor an IP address"},
                          Case{"https://[zz]:443/", "has a host that is neither a host name nor an IP address"},
                          Case{"https://[::1]443/", "has a host that is neither a host name nor an IP address"},
                          Case{"HTTP://promo.example.org/", "may use http only on loopback"},
                          Case{"not a url", "holds a blank"}}) {
        SCOPED_TRACE(c.url);
        const std::string problem = Constants::BaseURLProblem(c.url);
        EXPECT_EQ(problem.rfind(std::string("catalogue base URL ") + c.problem, 0), 0u) << problem;
        // The message must also quote the address, so that whoever configured it can find the
        // entry.
        EXPECT_NE(problem.find(c.url), std::string::npos) << problem;
    }
    struct Taken {
        const char* url;
        const char* stored;
    };
    // Only the scheme is rewritten to small letters. The host keeps its case, a port keeps its
    // leading zeros, and a colon with no port after it is accepted as it stands.
    for (const Taken& t : {Taken{"HTTPS://promo.example.org/", "https://promo.example.org/"},
                           Taken{"HtTp://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
                           Taken{"http://LOCALHOST/", "http://LOCALHOST/"},
                           Taken{"https://promo.example.org:00443/db/", "https://promo.example.org:00443/db/"},
                           Taken{"http://127.0.0.1:/", "http://127.0.0.1:/"},
                           Taken{"http://[0:0:0:0:0:0:0:1]:65535/", "http://[0:0:0:0:0:0:0:1]:65535/"}}) {
        SCOPED_TRACE(t.url);
        // An empty text means no problem, and SetBaseURL must then take the same address without
        // throwing.
        EXPECT_EQ(Constants::BaseURLProblem(t.url), "");
        Constants::SetBaseURL(t.url);
        EXPECT_EQ(Constants::BASE_URL(), t.stored);
    }
    // Clears the shared setting so the last loopback address does not carry over into later tests.
    Constants::ClearBaseURL();
}

TEST(CrossPromoConstants, BaseUrlComesFromTheGameConfiguration) {
    using CrossPromoSDK::Constants;
    Constants::LoadSettings(nlohmann::json::parse(R"({"crossPromo":{"baseUrl":"https://one.example.org/"}})"));
    EXPECT_EQ(Constants::BASE_URL(), "https://one.example.org/");
    // A document without the block, or with an empty one, is not an error and keeps the address
    // set before.
    Constants::LoadSettings(nlohmann::json::parse(R"({"product":{}})"));
    Constants::LoadSettings(nlohmann::json::parse(R"({"crossPromo":{}})"));
    EXPECT_EQ(Constants::BASE_URL(), "https://one.example.org/");
    // A block or value that is present but of the wrong type does throw, as does a document that
    // is no object. The last entry shows that addresses from a document go through the same check
    // as SetBaseURL.
    for (const char* bad : {"[]", "null", R"({"crossPromo":"x"})", R"({"crossPromo":{"baseUrl":7}})",
                            R"({"crossPromo":{"baseUrl":"http://promo.example.org/"}})"}) {
        EXPECT_THROW(Constants::LoadSettings(nlohmann::json::parse(bad)), std::invalid_argument) << bad;
    }
    EXPECT_EQ(Constants::BASE_URL(), "https://one.example.org/");

    // Loads the shipped configuration over the test's address; starts_with looks at the scheme
    // only, so the host can change without touching this test.
    Constants::LoadSettings(engine::GameDocument::Read(OUTPOST_SOURCE_DIR "/assets").document);
    EXPECT_TRUE(Constants::BASE_URL().starts_with("https://")) << Constants::BASE_URL();
}
