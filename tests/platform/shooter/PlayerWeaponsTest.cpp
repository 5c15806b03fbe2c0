// The player's weapons: the hero's slot at start, the gun skin, the fire
// hook before the shot, reloads, obstacles in the line of fire, the calls
// the game's HUD makes, and grenades with their blast.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/Weapon.h"
#include "ShooterFixture.h"

using platform::shooter::NpcHealth;
using platform::shooter::PlayerWeapons;
using platform::shooter::Weapon;

namespace shooter_tests {
namespace {

// Presses the player's weapon buttons and checks the outcome in three places: the weapons' own
// rounds and ammunition, the hit points of NPCs set up as targets, and the counters of the game
// double. SetUp takes the spread out of every weapon, and the targets have their AI switched off,
// so positions and walls alone decide a hit. Weapon settings are edited before Player() builds
// from them, and changes to the kit's hooks are made before the first frame runs. Slot 1, the
// assault rifle, is the hero's weapon unless a test names another.
class PlayerWeaponsTest : public ShooterTest {
protected:
    void SetUp() override {
        ShooterTest::SetUp();
        // Shots go straight, so what they hit is decided by the geometry alone.
        for (auto& weapon : settings.weapons) weapon.spreadDegrees = 0.0f;
        settings.npc.accuracy = 0.0f;
    }
    PlayerWeapons& Weapons(engine::GameObject& player) { return *player.GetComponent<PlayerWeapons>(); }
    /// An NPC that stands where it is put, so only the shots decide.
    NpcHealth& StandingNpc(const glm::vec3& position, std::string name = "Enemy") {
        engine::GameObject& npc = Npc(position, std::move(name));
        // Only the AI is switched off, and before any frame has run, so the NPC has not moved.
        // NpcHealth stays active and still takes damage.
        npc.GetComponent<platform::shooter::NpcAi>()->SetEnabled(false);
        return *npc.GetComponent<NpcHealth>();
    }
};

TEST_F(PlayerWeaponsTest, StartSelectsTheHerosWeaponByNameAndShowsOnlyThatWeapon) {
    // This weapon stands at slot 3, while the double's own default is at slot 1, so a 3 below
    // shows that the name given here was looked up.
    game.weapon = "SubmachineGun";
    auto& weapons = Weapons(Player());
    RunFrames(1);
    EXPECT_EQ(weapons.currentWeapon(), 3);
    for (int slot = 0; slot < static_cast<int>(weapons.weaponOrder.size()); ++slot)
        EXPECT_EQ(weapons.WeaponAt(slot)->gameObject().activeSelf(), slot == 3) << slot;
    EXPECT_EQ(weapons.LoadedRounds(), settings.weapons[3].clipSize);
    EXPECT_EQ(weapons.ClipSize(), settings.weapons[3].clipSize);
}

TEST_F(PlayerWeaponsTest, AWeaponNameNotInTheOrderGetsTheStartWeaponWithAnErrorNamingIt) {
    game.weapon = "Flamethrower";
    auto& weapons = Weapons(Player());
    RunFrames(1);
    EXPECT_EQ(weapons.currentWeapon(), settings.startWeapon);
    // One error for the whole start: falling back to the start weapon must not log another.
    const auto errors = log_.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Flamethrower\""), std::string::npos) << errors[0];
}

// The buttons follow the order, however long; the thrown weapon is found wherever it stands.
TEST_F(PlayerWeaponsTest, WeaponButtonsAndTheThrownSlotFollowTheOrder) {
    platform::shooter::WeaponSettings carbine = settings.weapons[0];
    carbine.name = "Carbine";
    settings.weapons.insert(settings.weapons.begin(), carbine);  // the grenade moves to slot 7
    // Seven weapons have become nine. Carbine at slot 0 moves the others up by one, the grenade
    // from 6 to 7, and Carbine2 takes slot 8, behind the grenade.
    settings.weapons.push_back(carbine);
    settings.weapons.back().name = "Carbine2";
    auto& weapons = Weapons(Player());
    RunFrames(1);
    EXPECT_EQ(weapons.ThrownSlot(), 7);
    // Slots count from 0 and button names from 1, so slot 8, pressed below, answers to "Weapon 9".
    EXPECT_EQ(PlayerWeapons::WeaponButton(0), "Weapon 1");
    // All weapons are owned before the press, so that the test is about the button's slot and not
    // about whether the player has the gun.
    weapons.GiveAllWeapons();
    engine().input().SetButton(PlayerWeapons::WeaponButton(8), true);
    RunFrames(1);
    engine().input().SetButton(PlayerWeapons::WeaponButton(8), false);
    EXPECT_EQ(weapons.CurrentWeapon()->settings.name, "Carbine2");
}

TEST_F(PlayerWeaponsTest, TheChosenSkinGoesOnEveryMaterialOfTheWeaponWhenItStarts) {
    auto skinTexture = std::make_shared<engine::Texture2D>(2, 2, "skin 1");
    game.skins = {std::make_shared<engine::Texture2D>(2, 2, "skin 0"), skinTexture};
    // Index 1 is not the first skin, so a wrong index would show up as the wrong texture. For -1
    // the double returns null, and the materials must be left without a texture.
    for (int skin : {1, -1}) {
        SCOPED_TRACE(skin);
        game.skin = skin;
        game.weapon = "AssaultRifle";
        engine::GameObject& player = Player();
        // A gun spread over two renderers, one of them on a part below the gun, with two materials.
        Weapon& gun = *Weapons(player).WeaponAt(1);
        // The part is hung on the gun before the first frame, because the skin is put on when the
        // weapon starts in that frame. The renderer added here must be found through the gun's
        // children.
        engine::GameObject& part = Make("Magazine", &gun.gameObject());
        auto& partRenderer = part.AddComponent<engine::Renderer>();
        partRenderer.materials = {engine::Material("metal"), engine::Material("grip")};
        RunFrames(1);

        // Holds pointers into the renderers' own material lists; they stay valid because no
        // material is added or removed before the checks.
        std::vector<engine::Material*> materials;
        for (auto* renderer : gun.gameObject().GetComponentsInChildren<engine::Renderer>(true))
            for (auto& material : renderer->materials) materials.push_back(&material);
        // One material comes from the gun's own renderer and two from the magazine. The count
        // guards the loop below, which would pass on an empty list.
        ASSERT_EQ(materials.size(), 3u);
        for (const engine::Material* material : materials)
            EXPECT_EQ(material->mainTexture(), skin == -1 ? nullptr : skinTexture) << material->name;
        // A weapon not yet selected has not started and keeps its own look.
        auto* other = Weapons(player).WeaponAt(2)->GetComponent<engine::Renderer>();
        EXPECT_EQ(other->materials[0].mainTexture(), nullptr);
        engine::Destroy(player);
    }
}

TEST_F(PlayerWeaponsTest, TheGameHearsOfEachShotBeforeItLandsAndObstaclesStopShots) {
    auto& weapons = Weapons(Player());
    auto& health = StandingNpc(glm::vec3(0.0f, 0.0f, 10.0f));
    engine::GameObject& npc = health.gameObject();
    std::vector<float> hitPointsWhenTold;
    auto& hooks = kitObject->GetComponent<platform::shooter::ShooterKit>()->hooks;
    // A copy of the double's hook, captured by value below. Calling hooks.weaponFired from inside
    // its own replacement would call itself without end, and leaving the old hook out would stop
    // game.shots from counting.
    auto fired = hooks.weaponFired;
    hooks.weaponFired = [&, fired] {
        // Reads the target's hit points inside the hook, the one moment that tells whether the
        // game was told before or after the damage.
        hitPointsWhenTold.push_back(health.hitPoints);
        fired();
    };
    RunFrames(1);

    Press(PlayerWeapons::FIRE_BUTTON);
    ASSERT_EQ(hitPointsWhenTold.size(), 1u);
    EXPECT_FLOAT_EQ(hitPointsWhenTold[0], 100.0f) << "told before the shot hit";
    EXPECT_FLOAT_EQ(health.hitPoints, 100.0f - settings.weapons[1].damage);
    EXPECT_EQ(weapons.LoadedRounds(), settings.weapons[1].clipSize - 1);

    // The wall stands halfway to the NPC at z 10 and covers x from -1 to 1 and y from 0 to 2,
    // across the line of fire.
    engine::GameObject& wall = platform::shooter::BuildObstacle(glm::vec3(0.0f, 1.0f, 5.0f), glm::vec3(2.0f, 2.0f, 0.5f));
    // Lets the fire interval pass, so that the next press really fires and an unchanged target is
    // due to the wall. The later waits serve the same end.
    RunSeconds(0.5);
    Press(PlayerWeapons::FIRE_BUTTON);
    EXPECT_EQ(game.shots, 2) << "the gun fires";
    EXPECT_FLOAT_EQ(health.hitPoints, 100.0f - settings.weapons[1].damage) << "the wall takes the shot";

    engine::Destroy(wall);
    RunSeconds(0.5);
    Press(PlayerWeapons::FIRE_BUTTON);
    EXPECT_FLOAT_EQ(health.hitPoints, 100.0f - 2 * settings.weapons[1].damage);

    // Out of range is a miss.
    npc.transform().SetPosition(glm::vec3(0.0f, 0.0f, settings.weapons[1].range + 1.0f));
    RunSeconds(0.5);
    Press(PlayerWeapons::FIRE_BUTTON);
    // Four shots have been fired, but only the first and the third took hit points: the second met
    // the wall and this one fell a metre short.
    EXPECT_FLOAT_EQ(health.hitPoints, 100.0f - 2 * settings.weapons[1].damage);
}

TEST_F(PlayerWeaponsTest, HeldFireEmptiesTheClipAtTheFireRateAndReloadRefillsItFromTheAmmunition) {
    settings.weapons[1].clipSize = 5;
    settings.weapons[1].maxAmmo = 7;
    settings.weapons[1].fireInterval = 0.12f;
    auto& weapons = Weapons(Player());
    RunFrames(1);
    Hold(PlayerWeapons::FIRE_BUTTON, true);
    // Shots leave at 0, 0.12, 0.24, 0.36 and 0.48 s. The clip of five is then empty, so the one
    // due at 0.6 s does not come, however the last frame falls.
    RunSeconds(0.6);
    EXPECT_EQ(game.shots, 5) << "one shot per fire interval";
    RunSeconds(1.0);
    EXPECT_EQ(game.shots, 5) << "an empty clip does not fire";
    Hold(PlayerWeapons::FIRE_BUTTON, false);

    Press(PlayerWeapons::RELOAD_BUTTON);
    EXPECT_TRUE(weapons.reloading());
    // Press has already run two frames, so the reload is under way and is finished once its full
    // time has been waited out.
    RunSeconds(settings.weapons[1].reloadTime);
    EXPECT_FALSE(weapons.reloading());
    EXPECT_EQ(weapons.LoadedRounds(), 5);
    // Ammunition is the reserve and does not include loaded rounds: the reload moves 5 of the 7
    // into the clip and leaves 2.
    EXPECT_EQ(weapons.CurrentWeapon()->ammo, 2);

    Hold(PlayerWeapons::FIRE_BUTTON, true);
    // Empties the full clip again, 0.48 s of firing, so the second reload asks for 5 rounds and
    // finds 2.
    RunSeconds(2.0);
    Hold(PlayerWeapons::FIRE_BUTTON, false);
    Press(PlayerWeapons::RELOAD_BUTTON);
    RunSeconds(settings.weapons[1].reloadTime + 0.1);
    EXPECT_EQ(weapons.LoadedRounds(), 2) << "only what was left";
    EXPECT_EQ(weapons.CurrentWeapon()->ammo, 0);
}

// Held for a second with a clip that never runs out: the kind decides how many rounds leave.
TEST_F(PlayerWeaponsTest, HeldFireFiresAsTheWeaponsKindAsks) {
    using platform::shooter::WeaponKind;
    struct Case {
        WeaponKind kind;
        int shots;
        const char* why;
    };
    // Traced over 0.9 s of holding: at 0.2 s apart, automatic fire leaves at 0, 0.2, 0.4, 0.6 and
    // 0.8. The first burst leaves at 0, 0.05 and 0.1, and a second follows while the button is
    // down. A third could not start before 1.0 s, after the release.
    for (const Case& c : {Case{WeaponKind::Automatic, 5, "one shot per fire interval (0.0 .. 0.8)"},
                          Case{WeaponKind::SingleShot, 1, "one shot per press"},
                          Case{WeaponKind::Burst, 6, "two bursts of three, 0.05 apart, 0.5 between bursts"}}) {
        SCOPED_TRACE(c.why);
        // The game double outlives each round's player, so its count has to start again at 0.
        game.shots = 0;
        auto& gun = settings.weapons[1];
        gun.kind = c.kind;
        gun.clipSize = 100;
        // For a burst weapon this is the time between bursts, while burstInterval separates the
        // rounds inside one.
        gun.fireInterval = c.kind == WeaponKind::Burst ? 0.5f : 0.2f;
        gun.burstLength = 3;
        gun.burstInterval = 0.05f;
        engine::GameObject& player = Player();
        RunFrames(1);
        Hold(PlayerWeapons::FIRE_BUTTON, true);
        RunSeconds(0.9);
        Hold(PlayerWeapons::FIRE_BUTTON, false);
        // Shows that nothing more is fired after the release, and lets the 0.2 s interval pass so
        // that the single shot's fresh press is free to fire.
        RunSeconds(0.5);
        EXPECT_EQ(game.shots, c.shots);
        if (c.kind == WeaponKind::SingleShot) {
            Press(PlayerWeapons::FIRE_BUTTON);
            EXPECT_EQ(game.shots, 2) << "a fresh press fires again";
        }
        // Removes this round's player, and lets a frame pass, before the next is built; two
        // players listening to the same button would both add to game.shots.
        engine::Destroy(player);
        RunFrames(1);
    }
}

TEST_F(PlayerWeaponsTest, GiveAllWeaponsFillsEveryWeaponAndSetAmmoSetsTheGrenadeStock) {
    auto& weapons = Weapons(Player());
    RunFrames(1);
    weapons.SetAmmo(weapons.ThrownSlot(), 2);
    // Brings the weapons away from their full state, with one round loaded, no reserve and slot 4
    // not owned, so that the loop below sees real changes.
    weapons.WeaponAt(1)->loadedRounds = 1;
    weapons.WeaponAt(1)->ammo = 0;
    EXPECT_FALSE(weapons.WeaponAt(4)->have);

    // The double sets no grenadeStock hook, so here the grenade is filled to its own maxAmmo like
    // the guns. With that hook set, the game's count decides, as the next test shows.
    weapons.GiveAllWeapons();
    for (int slot = 0; slot < static_cast<int>(weapons.weaponOrder.size()); ++slot) {
        const Weapon& weapon = *weapons.WeaponAt(slot);
        EXPECT_TRUE(weapon.have) << slot;
        EXPECT_EQ(weapon.ammo, weapon.settings.maxAmmo) << slot;
        if (!weapon.settings.thrown()) {
            EXPECT_EQ(weapon.loadedRounds, weapon.settings.clipSize) << slot;
        }
    }
    weapons.SetAmmo(weapons.ThrownSlot(), 0);
    EXPECT_EQ(weapons.WeaponAt(weapons.ThrownSlot())->ammo, 0);
    weapons.SetAmmo(99, 1);
    EXPECT_FALSE(log_.Texts(engine::LogLevel::Warning).empty()) << "a slot outside the order is reported";

    // The next-weapon button now cycles through every owned gun, never onto the grenade.
    std::vector<int> visited;
    // Starting from slot 1, seven presses go through 2, 3, 4 and 5, pass over the grenade at 6,
    // wrap round to 0, and come back by 1 to 2.
    for (int i = 0; i < 7; ++i) {
        Press(PlayerWeapons::NEXT_WEAPON_BUTTON);
        visited.push_back(weapons.currentWeapon());
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 4, 5, 0, 1, 2}));
}

TEST_F(PlayerWeaponsTest, TheGrenadeStockFollowsTheGamesCountFromTheStartAndBeforeEveryThrow) {
    // Set before the player is built, because the stock is checked below without a frame having
    // run.
    kitObject->GetComponent<platform::shooter::ShooterKit>()->hooks.grenadeStock = [this] { return game.grenades; };
    game.grenades = 0;
    auto& weapons = Weapons(Player());
    const Weapon& stock = *weapons.WeaponAt(weapons.ThrownSlot());
    EXPECT_EQ(stock.ammo, 0) << "never the weapon's own maximum";
    Press(PlayerWeapons::GRENADE_BUTTON);  // in the first frame
    EXPECT_EQ(engine::GameObject::Find("Grenade"), nullptr);
    EXPECT_EQ(game.shots, 0);
    weapons.GiveAllWeapons();
    EXPECT_EQ(stock.ammo, 0) << "handing out the weapons does not refill it either";

    game.grenades = 1;  // picked up meanwhile
    // Nothing has told the weapons about the new grenade; the throw itself has to ask for the
    // count again. The grenadeThrown hook then takes the game's count from 1 to 0.
    Press(PlayerWeapons::GRENADE_BUTTON);
    EXPECT_NE(engine::GameObject::Find("Grenade"), nullptr);
    EXPECT_EQ(game.grenades, 0);
    game.grenades = -3;
    weapons.GiveAllWeapons();
    EXPECT_EQ(stock.ammo, 0) << "a count below nothing holds nothing";
}

TEST_F(PlayerWeaponsTest, BlastDamageFallsOffLinearlyToTheRadius) {
    platform::shooter::GrenadeSettings grenade;
    grenade.blastRadius = 5.0f;
    grenade.blastDamage = 100.0f;
    // Damage is blastDamage x (1 - distance / blastRadius): at 2.5 m of 5 that is 100 x 0.5 = 50.
    // At 9 m the formula alone would give -80, which must come out as 0 and not as healing.
    const std::vector<std::pair<float, float>> cases = {{0.0f, 100.0f}, {1.0f, 80.0f}, {2.5f, 50.0f},
                                                        {4.0f, 20.0f},  {5.0f, 0.0f},  {9.0f, 0.0f}};
    for (auto [distance, damage] : cases)
        EXPECT_FLOAT_EQ(platform::shooter::Grenade::BlastDamage(grenade, distance), damage) << distance;
}

TEST_F(PlayerWeaponsTest, AThrownGrenadeTellsTheGameAndHurtsWhatItsBlastReaches) {
    settings.grenade.throwSpeed = 6.0f;
    settings.grenade.throwUpSpeed = 3.0f;
    settings.grenade.fuseTime = 2.0f;
    auto& weapons = Weapons(Player());
    // Where it comes down: about 5 m ahead. A near and a far enemy, one beyond the blast, one behind a wall.
    auto& near = StandingNpc(glm::vec3(0.0f, 0.0f, 6.0f), "Near");
    auto& far = StandingNpc(glm::vec3(3.0f, 0.0f, 8.0f), "Far");
    auto& beyond = StandingNpc(glm::vec3(0.0f, 0.0f, 14.0f), "Beyond");
    // Measured from a landing at z 5, Far is about 4.2 m away (3 across and 3 on) and gets hurt,
    // while Sheltered is only 4 m away. Distance cannot spare it, so the wall between x -2.75 and
    // -2.25 must.
    auto& sheltered = StandingNpc(glm::vec3(-4.0f, 0.0f, 5.0f), "Sheltered");
    platform::shooter::BuildObstacle(glm::vec3(-2.5f, 1.5f, 5.0f), glm::vec3(0.5f, 3.0f, 4.0f));
    RunFrames(1);
    // Two counts are kept apart here, as no grenadeStock hook joins them: the weapon's stock goes
    // from 1 to 0 with the throw, the game's from 3 to 2. The second press is refused for lack of
    // the weapon's stock, though the game still has two.
    weapons.SetAmmo(weapons.ThrownSlot(), 1);

    Press(PlayerWeapons::GRENADE_BUTTON);
    EXPECT_EQ(game.grenades, 2) << "the game's stored count goes down";
    EXPECT_EQ(weapons.WeaponAt(weapons.ThrownSlot())->ammo, 0);
    EXPECT_EQ(game.shots, 1) << "a throw is a shot for the game";
    ASSERT_NE(engine::GameObject::Find("Grenade"), nullptr);
    Press(PlayerWeapons::GRENADE_BUTTON);
    EXPECT_EQ(game.grenades, 2) << "no stock, no throw";

    RunSeconds(1.5);
    EXPECT_FLOAT_EQ(near.hitPoints, 100.0f) << "not before the fuse runs out";
    RunSeconds(0.6);
    EXPECT_EQ(engine::GameObject::Find("Grenade"), nullptr);
    // Near stands about 1 m from the landing point and Far over 4 m, so the falloff must leave
    // Near with fewer hit points.
    EXPECT_LT(near.hitPoints, far.hitPoints);
    EXPECT_LT(far.hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(beyond.hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(sheltered.hitPoints, 100.0f);
}

}  // namespace
}  // namespace shooter_tests
