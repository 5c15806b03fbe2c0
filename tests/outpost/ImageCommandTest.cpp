// `outpost image hash`: the hash the game's picture cache expects, for a
// catalogue author; anything that is no picture is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "RunTool.h"
#include "support/TempDir.h"

namespace {

TEST(ImageHashCommand, GivesTheSampleCataloguesOwnHashesAndRefusesWhatIsNoPicture) {
    std::ifstream in(OUTPOST_SOURCE_DIR "/assets/catalogue/database.json");
    const auto database = nlohmann::json::parse(in);
    const auto& record = database["crossPromos"].begin().value();
    const std::string url = record["bannerImage"]["imageURL"];
    const std::string file = url.substr(url.rfind('/') + 1);
    const auto run = outpost_tests::RunTool({"image", "hash", OUTPOST_SOURCE_DIR "/assets/catalogue/pictures/" + file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, record["bannerImage"]["hash"].get<std::string>() + "\n");

    testing_support::TempDir dir;
    std::ofstream(dir.Path() / "not.png") << "plain text";
    const auto refused = outpost_tests::RunTool({"image", "hash", (dir.Path() / "not.png").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("not.png"), std::string::npos) << refused.err;
}

}  // namespace
