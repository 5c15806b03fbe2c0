// A kept path answers what a fresh GameObject::Find would after every kind of
// change to the world: activation, destruction, renaming, reparenting and an
// object that comes to sit at a path that found nothing before.
#include <gtest/gtest.h>

#include <functional>

#include "autoplay/PathRef.h"
#include "support/EngineFixture.h"
#include "engine/scene/Transform.h"

namespace {

using autoplay::PathRef;
using engine::GameObject;

class PathRefTest : public testing_support::EngineTest {};

// Keeps one set of references through a series of changes and compares each with a fresh search
// after every step, so an answer remembered from an earlier step shows up as a mismatch.
TEST_F(PathRefTest, AnswersAsFindDoesThroughChangesToTheWorld) {
    GameObject& canvas = Make("Canvas");
    GameObject& menu = Make("Menu", &canvas);
    GameObject* play = &Make("Play", &menu);
    GameObject& store = Make("Store", &canvas);
    // Starts hidden, so the path to Back begins without an active object and gains one in the
    // first real change.
    store.SetActive(false);
    Make("Back", &store);

    // Built once and kept. "/Menu/Play" can match only while Menu is a root object, and
    // "Canvas/Later/Button" and "Canvas/Shop" name nothing until later steps.
    std::vector<PathRef> paths;
    for (const char* path : {"Canvas/Menu/Play", "Canvas/Store/Back", "Menu/Play", "/Menu/Play", "/Canvas/Menu",
                             "Canvas/Later/Button", "Canvas/Shop", "Play"})
        paths.emplace_back(path);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The steps build on one another and must stay in this order: the new Play needs the old one
    // destroyed, and each renaming or move is undone by the step after it.
    const Change changes[] = {
        {"nothing yet", [] {}},
        {"a screen shows", [&] { store.SetActive(true); }},
        {"a parent hides", [&] { menu.SetActive(false); }},
        {"it shows again", [&] { menu.SetActive(true); }},
        {"the button is destroyed", [&] { engine::Destroy(*play); }},
        {"a new one takes its place", [&] { Make("Play", &menu); }},
        {"an object comes where nothing was", [&] { Make("Button", &Make("Later", &canvas)); }},
        {"a screen is renamed onto a path", [&] { store.SetName("Shop"); }},
        {"a screen is renamed away", [&] { store.SetName("Store"); }},
        {"a screen moves to the top", [&] { menu.transform().SetParent(nullptr); }},
        {"and back under the canvas", [&] { menu.transform().SetParent(&canvas.transform()); }},
        {"the canvas hides", [&] { canvas.SetActive(false); }},
    };
    // Twelve changes against eight paths give 96 comparisons. No frame runs in between, so a
    // reference has to notice a change at once.
    for (const Change& change : changes) {
        change.apply();
        for (PathRef& path : paths)
            EXPECT_EQ(path.Active(), GameObject::Find(path.path())) << change.what << ": " << path.path();
    }
}

}  // namespace
