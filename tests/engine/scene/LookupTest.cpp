// Lookups by component class: what the world's per-class lists answer must be
// what a walk of the scene would give, in build order, through activation,
// reparenting, sibling moves, adds and destroys; the structure version moves
// with each change that caches of lookups depend on; kept world matrices
// follow their local values and parents.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/Behaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;

// The base of a small family: a lookup for Marker has to return SpecialMarker too and leave out
// Unrelated, which shares only Behaviour with them.
class Marker : public engine::Behaviour {};
class SpecialMarker : public Marker {};
class Unrelated : public engine::Behaviour {};

// One axis of the local position, as a move along it writes it.
void SetAxis(engine::Transform& t, int axis, float value) {
    // Reads the whole position first, so that the other two axes are written back unchanged.
    glm::vec3 position = t.localPosition();
    position[axis] = value;
    t.SetLocalPosition(position);
}

// The answer a full walk gives: active objects depth first, components in order.
template <class T>
std::vector<T*> WalkedLookup(engine::World& world) {
    std::vector<T*> found;
    world.ForEachActive([&](GameObject& object) {
        // GetComponents also matches derived classes and keeps the order in which they were added,
        // the two properties the world's lists must reproduce.
        for (T* component : object.GetComponents<T>()) found.push_back(component);
        // Returning true keeps the walk going to the next object.
        return true;
    });
    return found;
}

// A component answers with the name of its object, so the expected lists can be written as object
// names.
std::vector<std::string> Names(const std::vector<Marker*>& markers) {
    std::vector<std::string> names;
    for (Marker* marker : markers) names.push_back(marker->name());
    return names;
}

class LookupTest : public testing_support::EngineTest {
protected:
    // Compares the world's lists with a fresh walk for a class from this file, the broad Behaviour
    // base, and Transform. The vectors hold pointers, so equality demands the same components in
    // the same order, without gaps or duplicates.
    void ExpectSameAsAWalk() {
        engine::World& world = engine().world();
        EXPECT_EQ(world.FindObjectsOfType<Marker>(), WalkedLookup<Marker>(world));
        EXPECT_EQ(world.FindObjectsOfType<engine::Behaviour>(), WalkedLookup<engine::Behaviour>(world));
        EXPECT_EQ(world.FindObjectsOfType<engine::Transform>(), WalkedLookup<engine::Transform>(world));
        const auto walked = WalkedLookup<Marker>(world);
        // The single lookup must agree with the front of the list, and give null when no active
        // object has a Marker.
        EXPECT_EQ(world.FindObjectOfType<Marker>(), walked.empty() ? nullptr : walked.front());
    }
};

TEST_F(LookupTest, FindsFollowBuildOrderThroughEveryChangeOfTheScene) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    GameObject& a1 = Make("A1", &a);
    GameObject& a2 = Make("A2", &a);
    // Components are added in a different order from the objects: a list kept in order of adding
    // would start with B, yet A, A1, A2, B is expected.
    b.AddComponent<SpecialMarker>();
    a2.AddComponent<Marker>();
    a1.AddComponent<Unrelated>();
    a1.AddComponent<SpecialMarker>();
    a.AddComponent<Marker>();
    ExpectSameAsAWalk();
    EXPECT_EQ(Names(engine::FindObjectsOfType<Marker>()), (std::vector<std::string>{"A", "A1", "A2", "B"}));

    // The steps build on each other and run in this order; each starts from the scene the one
    // before left behind. Moving or removing one changes the final list checked at the end.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"deactivate a parent", [&] { a.SetActive(false); }},
        {"add to an inactive object", [&] { a2.AddComponent<SpecialMarker>(); }},
        {"reactivate", [&] { a.SetActive(true); }},
        {"move to another parent", [&] { a1.transform().SetParent(&b.transform()); }},
        {"move a sibling first", [&] { a2.transform().SetAsFirstSibling(); }},
        {"under an inactive parent", [&] { b.SetActive(false); }},
        {"out from under it", [&] { a1.transform().SetParent(nullptr); }},
        {"destroy a component", [&] { engine::Destroy(*a2.GetComponent<Marker>()); }},
        {"destroy a tree", [&] { engine::Destroy(a); }},
        {"a new root in front", [&] { Make("C").AddComponent<Marker>(); }},
        {"reactivate the last", [&] { b.SetActive(true); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // The comparison follows every single step, so a list that goes wrong is caught at the
        // change that caused it.
        change();
        ExpectSameAsAWalk();
    }
    // Checks once more after the freeing, when a pointer left behind in a list would refer to
    // released memory.
    RunFrames(1);  // destroyed memory freed
    ExpectSameAsAWalk();
    // A2 went down with A, but A1 had moved out of that tree earlier and now stands as a root
    // behind B, with the newer C last.
    EXPECT_EQ(Names(engine::FindObjectsOfType<Marker>()), (std::vector<std::string>{"B", "A1", "C"}));
}

TEST_F(LookupTest, BaseClassLookupsMatchOnlyWhatDerives) {
    GameObject& object = Make("Object");
    auto& special = object.AddComponent<SpecialMarker>();
    auto& unrelated = object.AddComponent<Unrelated>();
    auto& box = object.AddComponent<engine::BoxCollider>();
    // The same component answers to its base and to its own class.
    EXPECT_EQ(object.GetComponent<Marker>(), &special);
    EXPECT_EQ(object.GetComponent<SpecialMarker>(), &special);
    EXPECT_EQ(object.GetComponent<Unrelated>(), &unrelated);
    EXPECT_EQ(object.GetComponent<engine::Collider>(), &box);
    // The collider is in the list too, so it counts as a Behaviour, while the object's transform
    // does not.
    EXPECT_EQ(object.GetComponents<engine::Behaviour>(),
              (std::vector<engine::Behaviour*>{&special, &unrelated, &box}));
    // Asked the other way round (base first, then the derived class) the answers hold.
    GameObject& plain = Make("Plain");
    plain.AddComponent<Marker>();
    // A plain Marker is not a SpecialMarker: matching goes from derived to base, never the other
    // way.
    EXPECT_EQ(plain.GetComponent<SpecialMarker>(), nullptr);
    // Two objects carry a Marker of some kind by now, but only one has the derived class.
    EXPECT_EQ(engine::FindObjectsOfType<SpecialMarker>(), (std::vector<SpecialMarker*>{&special}));
    EXPECT_EQ(engine::FindObjectsOfType<engine::Collider>(), (std::vector<engine::Collider*>{&box}));
}

TEST_F(LookupTest, StructureVersionMovesWithEveryChangeLookupsDependOn) {
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child");
    // These references are used by later steps, so the steps that destroy the spare and the child
    // have to come last.
    auto& marker = child.AddComponent<Marker>();
    auto& spare = child.AddComponent<Unrelated>();
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"create", [&] { Make("New"); }},
        {"add a component", [&] { parent.AddComponent<Unrelated>(); }},
        {"disable", [&] { marker.SetEnabled(false); }},
        {"deactivate", [&] { child.SetActive(false); }},
        {"reparent", [&] { child.transform().SetParent(&parent.transform()); }},
        {"reorder", [&] { Make("Sibling", &parent).transform().SetAsFirstSibling(); }},
        {"destroy a component", [&] { engine::Destroy(spare); }},
        {"destroy an object", [&] { engine::Destroy(child); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = engine().world().structureVersion();
        change();
        // Asks only that the version differs, not by how much, since one change may move it
        // several times.
        EXPECT_NE(engine().world().structureVersion(), before) << what;
    }
    const std::uint64_t settled = engine().world().structureVersion();
    SetAxis(parent.transform(), 0, 3.0f);  // moving is not a change of structure
    // The frames also free what was destroyed above; that must not count as another change,
    // because the lookups already stopped seeing those objects.
    RunFrames(2);
    EXPECT_EQ(engine().world().structureVersion(), settled);
}

// Caches key on the world and its structure version, and a new world may be made where the last
// one stood: the same building from a fresh engine must not meet the old versions again.
TEST_F(LookupTest, ANewWorldNeverRepeatsTheStructureVersionsOfAnOldOne) {
    // Records the version at the start, after the root, after each of four children and after a
    // frame, seven in all. Both runs take identical steps, so a counter that began again with each
    // world would produce the same seven numbers.
    auto build = [&] {
        std::vector<std::uint64_t> versions{engine().world().structureVersion()};
        GameObject& root = Make("Root");
        versions.push_back(engine().world().structureVersion());
        for (int i = 0; i < 4; ++i) {
            Make("Child", &root).AddComponent<Marker>();
            versions.push_back(engine().world().structureVersion());
        }
        RunFrames(1);
        versions.push_back(engine().world().structureVersion());
        return versions;
    };
    const std::vector<std::uint64_t> first = build();
    // Destroyed before the new engine is made. Assigning directly would construct the second
    // engine while the first still lived, and its world could not take the old one's place in
    // memory.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(Settings());
    // No version of the second run may occur anywhere in the first, not just at the same step.
    for (const std::uint64_t version : build())
        EXPECT_EQ(std::count(first.begin(), first.end(), version), 0) << version;
}

TEST_F(LookupTest, KeptWorldMatricesFollowLocalValuesAndParents) {
    GameObject& root = Make("Root");
    GameObject& middle = Make("Middle", &root);
    GameObject& leaf = Make("Leaf", &middle);
    GameObject& other = Make("Other");
    leaf.transform().SetLocalPosition(glm::vec3(1.0f, 0.0f, 2.0f));
    // Works the matrix out from local values alone, without reading any kept world matrix, so a
    // stale one cannot hide in the expected value.
    auto expected = [](const engine::Transform& t) {
        glm::mat4 m(1.0f);
        std::vector<const engine::Transform*> chain;
        // Climbs from the transform to its root and inserts at the front, so the chain ends up
        // ordered root first.
        for (const engine::Transform* at = &t; at; at = at->parent()) chain.insert(chain.begin(), at);
        // The parent stands on the left of the product, and each link applies scale, then
        // rotation, then translation. The result is compared exactly, so changing the order of the
        // operations may break the test through rounding alone.
        for (const engine::Transform* at : chain)
            m = m * glm::translate(glm::mat4(1.0f), at->localPosition()) * glm::toMat4(at->localRotation()) *
                glm::scale(glm::mat4(1.0f), at->localScale());
        return m;
    };
    // The steps add up, and each leaves the leaf's matrix freshly read for the next. From the new
    // parent on, the chain is Other, Middle, Leaf, and Root no longer counts. That step passes
    // false to SetParent, which keeps the local values, so the leaf moves in the world.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"first read", [] {}},
        {"a field of the root", [&] { SetAxis(root.transform(), 0, 5.0f); }},
        {"the middle's rotation", [&] { middle.transform().SetLocalRotation(glm::quat(glm::vec3(0.0f, 1.0f, 0.0f))); }},
        {"the leaf's scale", [&] { leaf.transform().SetLocalScale(glm::vec3(2.0f)); }},
        {"a new parent", [&] { middle.transform().SetParent(&other.transform(), false); }},
        {"the new parent moves", [&] { other.transform().SetLocalPosition(glm::vec3(0.0f, 7.0f, 0.0f)); }},
        {"the old parent moves (no effect)", [&] { SetAxis(root.transform(), 2, 9.0f); }},
        {"the same values written again (no effect)", [&] {
             // Covers each transform in the leaf's present chain: writing equal values back must
             // not mark any of them as changed.
             for (GameObject* object : {&other, &middle, &leaf}) {
                 engine::Transform& t = object->transform();
                 t.SetLocalPosition(t.localPosition());
                 t.SetLocalRotation(t.localRotation());
                 t.SetLocalScale(t.localScale());
             }
         }},
        {"a world position set", [&] { leaf.transform().SetPosition(glm::vec3(1.0f, 2.0f, 3.0f)); }},
        {"the leaf moves", [&] { SetAxis(leaf.transform(), 1, leaf.transform().localPosition().y + 0.5f); }},
        {"the parent moves and is asked first", [&] {
             // Reading the middle right after its move brings its own matrix up to date; the leaf
             // must still notice that its copy is old.
             SetAxis(middle.transform(), 0, middle.transform().localPosition().x + 1.0f);
             (void)middle.transform().localToWorldMatrix();
         }},
        {"the parent moves twice", [&] {
             // No read comes between the two moves, so the second one hits a matrix that is
             // already stale and must not be lost.
             SetAxis(middle.transform(), 0, middle.transform().localPosition().x + 1.0f);
             SetAxis(middle.transform(), 2, middle.transform().localPosition().z + 1.0f);
         }},
        // The leaf's matrix is stale and its position kept when the parent moves.
        {"the leaf turns, then its parent moves", [&] {
             // Turning the leaf leaves its position valid and only its matrix stale; the parent's
             // move must then invalidate the position as well.
             leaf.transform().SetLocalRotation(glm::quat(glm::vec3(0.0f, 0.0f, 0.4f)));
             SetAxis(middle.transform(), 1, middle.transform().localPosition().y - 2.0f);
         }},
        // The middle is read and made again; the leaf below stays stale through a second move.
        {"the grandparent moves, the middle is read, the grandparent moves again", [&] {
             SetAxis(other.transform(), 0, other.transform().localPosition().x + 3.0f);
             (void)middle.transform().position();
             (void)middle.transform().localToWorldMatrix();
             // The leaf has not been read since the first move, so being marked stale already must
             // not stop this second one from reaching the middle again.
             SetAxis(other.transform(), 2, other.transform().localPosition().z - 1.0f);
         }},
        {"the grandparent turns", [&] { other.transform().SetLocalRotation(glm::quat(glm::vec3(0.3f, 0.0f, 0.0f))); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Taken before the change, so that afterwards it tells whether the leaf's matrix was made
        // anew.
        const std::uint64_t stamp = leaf.transform().worldStamp();
        const glm::vec3 was = leaf.transform().position();  // kept, and then asked again after the change
        // Facings kept before the change, asked again after it: each is what the rotations give now.
        for (GameObject* object : {&root, &middle, &leaf}) (void)object->transform().forward();
        change();
        // Reads the leaf first, while its parents may still be stale, so the read has to bring the
        // whole chain up to date itself.
        EXPECT_EQ(leaf.transform().localToWorldMatrix(), expected(leaf.transform()));
        for (GameObject* object : {&root, &middle, &leaf, &other})
            EXPECT_EQ(object->transform().forward(), object->transform().rotation() * glm::vec3(0, 0, 1))
                << object->name();
        // Reaches the leaf's position by a second route, through the parent's matrix and the
        // leaf's local position, to compare with the kept one.
        const glm::vec3 now = leaf.transform().parent()->TransformPoint(leaf.transform().localPosition());
        EXPECT_EQ(leaf.transform().position(), now);
        // Its own scale turns the leaf's matrix but leaves where it stands.
        const bool noEffect = what.ends_with("(no effect)");
        // The step's text decides which checks apply, so renaming a step or dropping its "(no
        // effect)" ending changes what is expected of it.
        if (what != "first read" && !noEffect && what != "the leaf's scale") {
            EXPECT_NE(now, was) << "the change moves the leaf";
        }
        // A point taken to world space and back must return to (1, 1, 1). The inverse rounds,
        // hence the small tolerance in place of equality, and the leaf's scale of 2 makes a
        // forgotten scale show.
        const glm::vec3 back = leaf.transform().InverseTransformPoint(leaf.transform().TransformPoint(glm::vec3(1, 1, 1)));
        EXPECT_NEAR(glm::length(back - glm::vec3(1, 1, 1)), 0.0f, 1e-4f);
        if (what != "first read" && !noEffect) {
            // The leaf's scale is not exempt here: its position stays, but its matrix changes and
            // so must the stamp.
            EXPECT_NE(leaf.transform().worldStamp(), stamp);
        } else if (noEffect) {
            EXPECT_EQ(leaf.transform().worldStamp(), stamp) << "nothing above or in the leaf changed";
        }
    }
    const std::uint64_t stamp = leaf.transform().worldStamp();
    // Asking for the stamp twice must not renew it, or whatever compares stamps would see a change
    // at every read.
    EXPECT_EQ(leaf.transform().worldStamp(), stamp) << "an unchanged transform keeps its matrix";
}

}  // namespace
