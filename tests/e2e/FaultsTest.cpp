// Each fault rule of the promo-server on the version document, the genre
// query and the pictures, on a start that finds version 1 stored and
// version 2 served: the menu comes within the splash's time, and the stored
// catalogue is the old one, the new one whole, or (the version unreadable)
// the new primary genre's whole answer under the old version; never a part
// of an answer or a mixture. One ctest entry per path, so they run side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "CatalogueState.h"
#include "Processes.h"

namespace e2e {
namespace {

// The splash bar is full after 10 s without an answer, and every request has
// ended (answer, error or time-out) 0.1 s after it started on the virtual clock.
constexpr double MENU_BY_SECONDS = 10.5;

const char* const RULES[] = {"refuse", "stall", "slow", "status=500", "reset", "truncate", "garbage", "oversize", "wrongpicture"};

class Faults : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { setenv("no_proxy", "*", 1); }
};

std::string Outcome(const StoredCatalogue& stored, const StoredCatalogue& old, const ServedCatalogue& catalogue) {
    if (stored.text == old.text && stored.version == old.version) return "old";
    std::vector<std::string> whole = catalogue.GenreRecords(OTHER_GENRE);
    for (const std::string& record : catalogue.GenreRecords(PRIMARY_GENRE)) whole.push_back(record);
    if (stored.records == whole && stored.version == 2) return "new";
    if (stored.records == catalogue.GenreRecords(PRIMARY_GENRE) && stored.version == old.version)
        return "new primary genre, old version";
    return "neither: " + stored.text.value_or("(absent)");
}

TEST_P(Faults, EveryRuleReachesTheMenuAndLeavesAWholeCatalogue) {
    const std::string path = GetParam();
    ServedCatalogue catalogue;
    testing_support::TempDir old, traces;
    {
        PromoServerProcess server(catalogue.Path());
        ASSERT_FALSE(server.url().empty()) << server.error();
        const Finished first = PlayAgainst(server, old.Path(), traces.Path() / "first.jsonl");
        ASSERT_EQ(first.status, 0) << first.err;
    }
    const StoredCatalogue before = ReadStored(old.Path());
    ASSERT_EQ(before.version, 1);
    catalogue.Bump(2);

    for (const char* rule : RULES) {
        const std::string fault = path + "=" + rule;
        SCOPED_TRACE(fault);
        testing_support::TempDir data;
        std::filesystem::copy(old.Path(), data.Path(), std::filesystem::copy_options::recursive);
        PromoServerProcess server(catalogue.Path(), {"--fault", fault});
        ASSERT_FALSE(server.url().empty()) << server.error();
        const auto trace = traces.Path() / "run.jsonl";
        const Finished run = PlayAgainst(server, data.Path(), trace);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::optional<double> menu = MenuLoadedAt(trace);
        ASSERT_TRUE(menu) << "the menu never came";
        EXPECT_LE(*menu, MENU_BY_SECONDS);
        const StoredCatalogue stored = ReadStored(data.Path());
        const std::string outcome = Outcome(stored, before, catalogue);
        EXPECT_FALSE(outcome.starts_with("neither")) << outcome;
        if (outcome == "new primary genre, old version") {
            EXPECT_EQ(path, "/version.json") << "only an unreadable version";
        }
        char row[256];
        std::snprintf(row, sizeof row, "| %-12s | %-17s | menu at %5.2f s | catalogue %-30s | %s | %.2f s wall\n", rule,
                      path.c_str(), *menu, outcome.c_str(), CatalogueLine(run.out).c_str(), run.wallSeconds);
        std::cout << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Faults, ::testing::Values("/version.json", "/crossPromos.json", "/pictures/*"),
                         [](const auto& info) {
                             const std::string path = info.param;
                             return path == "/version.json" ? std::string("Version")
                                    : path == "/crossPromos.json" ? std::string("Genre")
                                                                  : std::string("Pictures");
                         });

}  // namespace
}  // namespace e2e
