/*
 * Turns the game data's heroes, weapons, gun skins and stock packs into menu objects. The
 * controller and repository builders create objects of their own, while the screen builders add
 * controls to an object the caller passes in. A hero or skin is known by its position in the data,
 * so lists, toggles and buttons are built in that same order. Clicks go to progression components,
 * which hold pointers to the labels and bars made here.
 */
#include <algorithm>

#include "content/ProgressionScreens.h"

#include <string>

#include "content/GunSkinTextures.h"
#include "content/UiBuild.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Toggle.h"
#include "engine/scene/Transform.h"
#include "progression/GrenadeItem.h"
#include "progression/GunsUnlocking.h"
#include "progression/SkinUnlocker.h"
#include "progression/StoreView.h"
#include "progression/UserGunSkinController.h"
#include "progression/UserHeroController.h"
#include "progression/UserHeroSelection.h"
#include "shell/UIManager.h"

using shell::UIManager;
using progression::GrenadeItem;
using progression::GunsUnlocking;
using progression::SkinUnlocker;
using progression::StockForCash;
using progression::StockPack;
using progression::StoreView;
using progression::UserGunSkinController;
using progression::UserHeroController;
using progression::UserHeroSelection;

namespace content {
namespace {

engine::Image& Bar(const std::string& name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size) {
    auto& bar = MakeImage(name, parent, position, size);
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    return bar;
}

// Paints a 4 by 4 texture in one colour and makes a sprite of the whole of it, so a plain picture
// needs no asset file.
std::shared_ptr<engine::Sprite> PlainSprite(const std::string& name, engine::Color32 color) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4, name);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, color);
    return engine::Sprite::Create(texture, {0, 0, 4, 4});
}

/// A call on a component for as long as it lives.
template <class Target, class F>
std::function<void()> On(Target& target, F call) {
    // The reference is tested at each call, so a click after the component is gone does nothing.
    // The call outlives the builder that made it, so it must capture an index by value.
    engine::Ref<Target> ref(&target);
    return [ref, call] {
        if (ref) call(*ref.get());
    };
}

}  // namespace

void BuildHeroController(const GameData& data) {
    auto& controller = engine::GameObject::Create("UserHeroController").AddComponent<UserHeroController>();
    const platform::shooter::ShooterSettings kit = data.KitSettings();
    for (const std::string& problem : data.WeaponProblems(kit)) engine::Debug::LogError("game data: " + problem);
    for (const HeroData& hero : data.heroes) {
        // The bars show the figures the hero fights with.
        progression::UserHeroStats stats = hero.stats;
        // A weapon the kit does not know gives a negative slot, and the hero then keeps the
        // figures written in the data. The changes go to a copy, so the data itself stays as read.
        if (const int slot = kit.SlotOf(stats.weapon); slot >= 0) {
            const platform::shooter::WeaponSettings& weapon = kit.weapons[static_cast<std::size_t>(slot)];
            stats.damage = weapon.damage;
            stats.megSize = static_cast<float>(weapon.clipSize);
            // The rate is a share of the full bar: a weapon at half of FIRE_RATE_FULL_BAR gives
            // 0.5, and one at twice that rate is capped at 1.
            stats.fireRate = std::min(1.0f, weapon.ShotsPerSecond() / progression::FIRE_RATE_FULL_BAR);
        }
        // Both lists grow by one per hero, so one index finds a hero's stats and unlock terms.
        controller.userStats.push_back(stats);
        controller.userHeroUnlockMeta.push_back(hero.unlock);
    }
    // Runs after the loop because it checks the filled lists, here against the number of skins.
    // Problems are logged and the controller stays in place.
    for (const std::string& problem : controller.Problems(static_cast<int>(data.gunSkins.size())))
        engine::Debug::LogError("game data: " + problem);
}

// Hero 0's gun is made of parts, each drawn by its own renderer; every other
// hero's gun is drawn by one renderer on the model itself.
void BuildHeroRepository(const GameData& data) {
    auto& repository = engine::GameObject::Create(HERO_REPOSITORY);
    repository.SetTag(UserHeroSelection::REPOSITORY_TAG);
    for (std::size_t i = 0; i < data.heroes.size(); ++i) {
        const HeroData& hero = data.heroes[i];
        auto& model = engine::GameObject::Create("Hero" + std::to_string(i), &repository);
        const std::string gunName = hero.stats.weapon.empty() ? "Gun" : hero.stats.weapon;
        if (i == 0) {
            auto& gun = engine::GameObject::Create(gunName, &model);
            // Each part gets a material named after gun and part, such as "GunBarrel" when the
            // hero has no weapon name.
            for (const char* part : {"Receiver", "Barrel", "Stock", "Magazine"})
                engine::GameObject::Create(part, &gun).AddComponent<engine::Renderer>().materials.emplace_back(
                    gunName + part);
        } else {
            model.AddComponent<engine::Renderer>().materials.emplace_back(gunName);
        }
        // Only the model is switched off; the repository above it stays active.
        model.SetActive(false);
    }
}

void BuildGunTextures(const GameData& data, UIManager& ui) {
    // Emptied first, so building again replaces the textures instead of adding a second set and
    // the index still matches the skin.
    ui.gunnTextures.clear();
    for (const GunSkinData& skin : data.gunSkins) ui.gunnTextures.push_back(MakeGunSkinTexture(skin));
}

// The screen must already have a child "NextButton" when this runs, because the result of the
// search for it is used at once.
void BuildHeroScreen(engine::GameObject& screen, const GameData& data) {
    auto& selection = screen.AddComponent<UserHeroSelection>();
    selection.lockedImage = PlainSprite("GunLocked", {90, 90, 90, 255});
    selection.unlockedImage = PlainSprite("GunUnlocked", {60, 160, 70, 255});
    MakeButton("PreviousHeroButton", screen, "<", {-500, 150}, selection,
               On(selection, [](UserHeroSelection& s) { s.OnPreviousHeroClicked(); }), {140, 140});
    MakeButton("NextHeroButton", screen, ">", {500, 150}, selection,
               On(selection, [](UserHeroSelection& s) { s.OnNextHeroClicked(); }), {140, 140});
    selection.priceText = &MakeLabel("PriceText", screen, "", {0, 300}, {400, 70});
    selection.damage = &Bar("DamageBar", screen, {-600, -60}, {300, 24});
    selection.megSize = &Bar("MegSizeBar", screen, {-600, -110}, {300, 24});
    selection.fireRate = &Bar("FireRateBar", screen, {-600, -160}, {300, 24});
    auto& unlock = MakeButton("UnlockButton", screen, "Unlock", {0, -60}, selection,
                              On(selection, [](UserHeroSelection& s) { s.OnHeroUnlockClicked(); }));
    selection.unlockButton = &unlock.gameObject();
    // The screen's next button confirms the hero: it takes only an unlocked one.
    selection.selectButton = screen.transform().Find("NextButton")->gameObject().GetComponent<engine::Button>();

    auto& toggles = MakeRect("HeroToggles", screen, {0, -200}, {1200, 100});
    auto& group = toggles.AddComponent<engine::ToggleGroup>();
    selection.tg = &group;
    // Between the hero toggles and the screen's Back and Next, clear of both.
    auto& items = MakeRect("GunItems", screen, {0, -300}, {1500, 100});
    const int count = static_cast<int>(data.heroes.size());
    for (int i = 0; i < count; ++i) {
        // Centres the row on the screen: three heroes stand at -240, 0 and 240, four at -360,
        // -120, 120 and 360. The gun item below reuses this x, so it lines up with its toggle.
        const float x = -240.0f * static_cast<float>(count - 1) / 2.0f + 240.0f * static_cast<float>(i);
        auto& toggleObject = MakeRect("Toggle" + std::to_string(i), toggles, {x, 0}, {200, 80});
        toggleObject.AddComponent<engine::Image>();
        // Right of the check box, which takes the toggle's left fifth.
        MakeLabel("Label", toggleObject, data.heroes[static_cast<std::size_t>(i)].name, {30, 0}, {136, 80});
        auto& toggle = toggleObject.AddComponent<engine::Toggle>();
        toggle.SetGroup(&group);
        engine::Ref<UserHeroSelection> ref(&selection);
        // Only a toggle going on selects its hero; the one going off in the same switch is
        // ignored. The listener is added after the toggle joins the group, so joining cannot
        // trigger a selection.
        toggle.onValueChanged.AddListener(selection, [ref, i](bool on) {
            if (on && ref) ref->OnSelectedHeroClicked(i);
        });

        // Passes its own hero's index, unlike the screen's single Unlock button, which leaves the
        // choice of hero to the selection.
        auto& item = MakeButton("GunItem" + std::to_string(i), items, "", {x, 0}, selection,
                                On(selection, [i](UserHeroSelection& s) { s.OnHeroUnlockClicked(i); }), {220, 100});
        auto& gun = item.gameObject().AddComponent<GunsUnlocking>();
        gun.index = i;
        gun.button = &item;
        // The button's own label, created empty above, serves as the status text, so no second
        // label is needed.
        gun.statusText = item.gameObject().transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        // The status above the three bars, not across them.
        if (auto* statusRect = gun.statusText->gameObject().GetComponent<engine::RectTransform>()) {
            statusRect->SetSizeDelta({220, 56});
            statusRect->SetAnchoredPosition({0, 20});
        }
        // The item reaches from -50 to 50 in height. The status text covers -8 to 48, the top bar
        // ends at -14 and the lowest at -46, so all of them fit without touching.
        gun.damage = &Bar("Damage", item.gameObject(), {0, -18}, {180, 8});
        gun.megsize = &Bar("MegSize", item.gameObject(), {0, -30}, {180, 8});
        gun.fireRate = &Bar("FireRate", item.gameObject(), {0, -42}, {180, 8});
    }
}

void BuildGunSkinScreen(engine::GameObject& screen, const GameData& data) {
    auto& skins = screen.AddComponent<UserGunSkinController>();
    auto& container = MakeRect("SkinImages", screen, {0, -120}, {1600, 200});
    skins.SkinImages = &container;
    const int count = static_cast<int>(data.gunSkins.size());
    for (int i = 0; i < count; ++i) {
        // The same centring with a step of 260: six skins take 5 * 260 + 230 = 1530 of the
        // container's 1600.
        const float x = -260.0f * static_cast<float>(count - 1) / 2.0f + 260.0f * static_cast<float>(i);
        auto& button = MakeButton("Skin" + std::to_string(i), container, data.gunSkins[static_cast<std::size_t>(i)].name,
                                  {x, 0}, skins, On(skins, [i](UserGunSkinController& c) { c.AssignTexture(i); }),
                                  {230, 180});
        auto& item = button.gameObject().AddComponent<SkinUnlocker>();
        item.index = i;
        item.priceText = &MakeLabel("Price", button.gameObject(), "", {0, -50}, {220, 50});
        item.statusText = &MakeLabel("Status", button.gameObject(), "", {0, 50}, {220, 50});
    }
    // No index is passed, so the controller decides which skin is bought.
    auto& buy = MakeButton("BuySkinButton", screen, "Buy Skin", {0, -330}, skins,
                           On(skins, [](UserGunSkinController& c) { c.unlockGunSkin(); }));
    skins.UnlockButton = &buy.gameObject();
}

void BuildStoreItems(engine::GameObject& store, const GameData& data) {
    auto& view = store.AddComponent<StoreView>();
    MakeButton("FreeCoinsButton", store, "Free Coins", {-300, 100}, view,
               On(view, [](StoreView& v) { v.OnFreeCoinsClicked(); }));
    // Made without a click action, because the component that is to own the listener can be added
    // only once the button's object exists. The listener follows below, with that component as its
    // owner.
    auto& button = MakeButton("GrenadeItem", store, "+3 Grenades", {300, 100}, store, nullptr);
    auto& grenades = button.gameObject().AddComponent<GrenadeItem>();
    grenades.grenadeCount = &MakeLabel("GrenadeCount", button.gameObject(), "", {0, -90}, {360, 50});
    button.onClick.AddListener(grenades, On(grenades, [](GrenadeItem& g) { g.BuyGrenades(); }));
    // Packs for cash, below the video offers.
    const struct {
        const char* name;
        const char* text;
        StockForCash::Kind kind;
        StockPack pack;
        float x;
    } packs[] = {{"BuyGrenadesButton", " Grenades", StockForCash::Kind::Grenades, data.grenadePack, -300},
                 {"BuyMedkitsButton", " Medkits", StockForCash::Kind::Medkits, data.medkitPack, 300}};
    for (const auto& p : packs) {
        // The caption takes its number from the pack, so an amount of 5 reads "+5 Grenades"; the
        // texts in the table begin with a space for this.
        auto& buy = MakeButton(p.name, store, "+" + std::to_string(p.pack.amount) + p.text, {p.x, -150}, store, nullptr);
        auto& item = buy.gameObject().AddComponent<StockForCash>();
        item.kind = p.kind;
        item.pack = p.pack;
        item.label = &MakeLabel("Count", buy.gameObject(), "", {0, -90}, {420, 50});
        buy.onClick.AddListener(item, On(item, [](StockForCash& s) { s.Buy(); }));
    }
}

}  // namespace content
