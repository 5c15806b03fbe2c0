// Views and the manager know each other only through the views' callback
// lists: every handler the manager attaches to a view is detached again when
// the view leaves its registration, so a view never reports to a stale entry.
#include "crosspromo/CrossPromoManager.h"

#include <set>
#include <utility>

#include "crosspromo/Constants.h"
#include "crosspromo/LazyServerDataLoader.h"
#include "crosspromo/ServerData.h"
#include "crosspromo/Utility.h"
#include "crosspromo/views/CrossPromoBannerAdView.h"
#include "crosspromo/views/CrossPromoExitAdView.h"
#include "crosspromo/views/CrossPromoIconAdView.h"
#include "crosspromo/views/CrossPromoInterstitialAdView.h"
#include "crosspromo/views/CrossPromoListView.h"
#include "data/Configuration.h"
#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Shared.h"

namespace CrossPromoSDK {

// The result is nullptr while no PromotionHost has claimed the shared slot, so callers must check
// it before use. The slot is typed by the host interface, hence the cast back to this class.
CrossPromoManager* CrossPromoManager::SharedInstance() {
    PromotionHost* host = engine::SharedSlot<PromotionHost>::Get();
    return host ? engine::ComponentCast<CrossPromoManager>(host) : nullptr;
}

// Puts this object in the slot that SharedInstance reads; until this has run, SharedInstance
// cannot find it.
void CrossPromoManager::Awake() { engine::SharedSlot<PromotionHost>::Claim(*this, true); }

// Passes the click on only when a receiver has been set; without one the click is dropped
// silently.
void CrossPromoManager::ReportClick(const std::optional<std::string>& type, const std::optional<std::string>& location) {
    if (reportClick) reportClick(type, location);
}

// The conditional picks one of the two counters itself, not a copy of its value, so the increment
// lands in the member.
void CrossPromoManager::CountPicture(bool fromCache) { ++(fromCache ? picturesFromCache : picturesDownloaded); }

// Starts the catalogue load, and each early way out still ends in Answer, so the game is not left
// waiting. With cross promotion switched off it answers at once and leaves crossPromoAds as it
// was; with no loader or no genre it goes through the failure handler, which sets an empty list
// first.
void CrossPromoManager::Init() {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    if (!configuration || !configuration->IsCrossPromoEnabled()) {
        Answer();
        return;
    }
    auto* server = ServerData::SharedInstance();
    if (!server || configuration->GameGenres().empty()) {
        engine::Debug::LogError("CrossPromo: no catalogue loader or no game genre; no promotions this run");
        // Set before the handler runs, because the handler replaces this text only when the server
        // has a failure text of its own.
        catalogueProblem = "no catalogue loader or no game genre";
        OnDataLoadedFailedEventHandler();
        return;
    }
    // The callbacks hold a Ref and test it on each call, rather than using a bare this, since the
    // server can outlast this component.
    engine::Ref<CrossPromoManager> self(this);
    successHandle_ = server->OnDataLoadedSuccess.Add([self](const std::vector<CrossPromoModel>& list) {
        if (self) self->OnDataLoadedSuccessEventHandler(list);
    });
    failedHandle_ = server->OnDataLoadedFailed.Add([self] {
        if (self) self->OnDataLoadedFailedEventHandler();
    });
    // Both handlers are attached before this call, so an answer that came during Init would still
    // reach them. Only the first genre is asked for here; the others follow once it has loaded.
    server->Init(configuration->GameGenres().front());
}

// Tells the game that the catalogue question is settled, whether by success, failure or being
// switched off. The receiver is optional.
void CrossPromoManager::Answer() {
    if (OnCrossPromosReceived) OnCrossPromosReceived();
}

// Views are keyed by promotion ID, so a catalogue that lists a game twice
// (overlapping genres) keeps its first record only.
void CrossPromoManager::OnDataLoadedSuccessEventHandler(const std::vector<CrossPromoModel>& list) {
    if (auto* server = ServerData::SharedInstance()) {
        // The exchange takes the handle and leaves 0 in the member, so a handle that has been
        // given back is not used a second time. The failure handler goes too, as one load gives
        // one answer.
        server->OnDataLoadedSuccess.Remove(std::exchange(successHandle_, 0));
        server->OnDataLoadedFailed.Remove(std::exchange(failedHandle_, 0));
    }
    catalogueProblem.clear();
    // The first record of an ID wins and text order is kept: IDs 5, 7, 5 give 5, 7, because the
    // second insert of 5 reports false.
    std::vector<CrossPromoModel> unique;
    std::set<std::int64_t> seen;
    for (const CrossPromoModel& model : list)
        if (seen.insert(model.ID).second) unique.push_back(model);
    crossPromoAds = std::move(unique);
    // Runs after crossPromoAds is set, since the rows are drawn from it, and before Answer, so
    // that the list is already being prepared when the game hears of the promotions.
    CacheListView();
    if (auto* loader = LazyServerDataLoader::SharedInstance()) {
        engine::Ref<CrossPromoManager> self(this);
        // Attached before the fetch starts, so a fetch that finishes at once is still noticed.
        allGenresHandle_ = loader->OnAllGenresLoadedEvent.Add([self] {
            if (self) self->OnAllGenresLoadedHandler();
        });
        if (auto* configuration = RezavazOrod::Configuration::SharedInstance())
            loader->FetchRemainingGenres(configuration->GameGenres(), 1, -1);
    }
    Answer();
}

// Ends a failed load in the same way as a successful one: detach both handlers, settle
// crossPromoAds, then Answer. A failure text from the server takes precedence over one that Init
// has set.
void CrossPromoManager::OnDataLoadedFailedEventHandler() {
    if (auto* server = ServerData::SharedInstance()) {
        if (!server->failure.empty()) catalogueProblem = server->failure;
        server->OnDataLoadedSuccess.Remove(std::exchange(successHandle_, 0));
        server->OnDataLoadedFailed.Remove(std::exchange(failedHandle_, 0));
    }
    // An empty list, not an unset one: the load has been answered, with nothing in it. Walk treats
    // both alike and returns nullopt.
    crossPromoAds.emplace();
    Answer();
}

// Runs once the remaining genres are in, detaches itself, then asks for the fallback genres. The
// fetch is forced when fewer than MIN_COUNT_FOR_FALLBACK_GENRES promotions are held: 2 give forced
// = true, 3 give false. An unset list counts as 0.
void CrossPromoManager::OnAllGenresLoadedHandler() {
    auto* loader = LazyServerDataLoader::SharedInstance();
    if (!loader) return;
    loader->OnAllGenresLoadedEvent.Remove(std::exchange(allGenresHandle_, 0));
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    const std::size_t count = crossPromoAds ? crossPromoAds->size() : 0;
    const bool forced = count < static_cast<std::size_t>(Constants::MIN_COUNT_FOR_FALLBACK_GENRES);
    if (configuration) loader->FetchFallbackGenres(configuration->FallbackGameGenres(), forced);
}

// Drops the entries whose view reference has become empty. Without this, a promotion whose view
// was destroyed without being unloaded would stay marked as in use and could not be offered again.
void CrossPromoManager::ForgetDestroyedViews() {
    std::erase_if(crossPromoBanners, [](const auto& entry) { return !entry.second.view; });
    std::erase_if(crossPromoIcons, [](const auto& entry) { return !entry.second.view; });
    std::erase_if(crossPromoExitAds, [](const auto& entry) { return !entry.second.view; });
}

// Keeps the game from advertising itself. Without a configuration the own ID is unknown, so no
// promotion is ruled out.
bool CrossPromoManager::IsOwnGame(const CrossPromoModel& model) const {
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    return configuration && model.ID == configuration->CrossPromoID();
}

template <class Qualifies>
std::optional<std::vector<CrossPromoModel>> CrossPromoManager::Walk(std::size_t limit, Qualifies qualifies) {
    // Callers can tell two cases apart: nullopt means there is no catalogue to choose from, an
    // empty vector means that nothing in it qualified.
    if (!crossPromoAds || crossPromoAds->empty()) return std::nullopt;
    const std::vector<CrossPromoModel>& ads = *crossPromoAds;
    const std::size_t n = ads.size();
    // A random start varies which promotions come first while catalogue order is kept from there
    // on. With 4 promotions and start 3 the walk visits 3, 0, 1, 2.
    const auto start = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(n)));
    std::vector<CrossPromoModel> found;
    // At most n steps, so each promotion is looked at no more than once and the result holds no
    // repeats, even when limit is larger than the catalogue.
    for (std::size_t step = 0; step < n && found.size() < limit; ++step) {
        const CrossPromoModel& model = ads[(start + step) % n];
        if (qualifies(model)) found.push_back(model);
    }
    return found;
}

// Picks one promotion that has a banner picture, is not this game and is on no other banner.
// Entries of destroyed views are dropped first, as they would otherwise count as taken.
std::optional<CrossPromoModel> CrossPromoManager::GetBannerCrossPromo() {
    ForgetDestroyedViews();
    // With as many banners registered as there are promotions, say 3 and 3, the search is skipped.
    // An unset catalogue passes this test and is caught in Walk.
    if (crossPromoAds && crossPromoBanners.size() >= crossPromoAds->size()) return std::nullopt;
    auto found = Walk(1, [this](const CrossPromoModel& model) {
        return !crossPromoBanners.contains(model.ID) && !IsOwnGame(model) && !model.BannerImage.ImageURL.empty();
    });
    if (!found || found->empty()) return std::nullopt;
    return found->front();
}

// Same choice as for banners, but against the icon registrations and the icon picture. The two
// maps are independent, so one game may be on a banner and on an icon at the same time.
std::optional<CrossPromoModel> CrossPromoManager::GetIconCrossPromo() {
    ForgetDestroyedViews();
    if (crossPromoAds && crossPromoIcons.size() >= crossPromoAds->size()) return std::nullopt;
    auto found = Walk(1, [this](const CrossPromoModel& model) {
        return !crossPromoIcons.contains(model.ID) && !IsOwnGame(model) && !model.IconImage.ImageURL.empty();
    });
    if (!found || found->empty()) return std::nullopt;
    return found->front();
}

std::optional<std::vector<CrossPromoModel>> CrossPromoManager::GetExitCrossPromos(int count) {
    // Also protects the cast below: -1 turned into size_t would be a huge limit and return every
    // qualifying promotion.
    if (count <= 0) return std::vector<CrossPromoModel>{};
    return Walk(static_cast<std::size_t>(count),
                [this](const CrossPromoModel& model) { return !IsOwnGame(model) && !model.IconImage.ImageURL.empty(); });
}

// Up to LIST_ITEMS_MAX_THRESHOLD rows. Unlike the banner, icon and exit choices, this one does not
// ask for a picture URL.
std::optional<std::vector<CrossPromoModel>> CrossPromoManager::GetListCrossPromos() {
    return Walk(static_cast<std::size_t>(Constants::LIST_ITEMS_MAX_THRESHOLD),
                [this](const CrossPromoModel& model) { return !IsOwnGame(model); });
}

// --- Banners and icons

bool CrossPromoManager::LoadBannerAd(engine::GameObject* viewGO) {
    auto* view = viewGO ? viewGO->GetComponent<CrossPromoBannerAdView>() : nullptr;
    if (!view) return false;
    // Unloading comes before choosing, so the view's present promotion is free again and may be
    // picked once more. If nothing is found, the view is left without a registration.
    UnloadBannerAd(viewGO);
    const auto promotion = GetBannerCrossPromo();
    if (!promotion) return false;
    engine::Ref<CrossPromoManager> self(this);
    Registration<CrossPromoBannerAdView> entry{view, {}};
    // The order of the handles is fixed: 0 is clicked, 1 is shown. UnloadBannerAd and the shown
    // handler rely on these positions.
    entry.handles.push_back(view->OnCrossPromoBannerClicked.Add([self](CrossPromoModel model) {
        if (self) self->OnCrossPromoBannerClickedEvent(model);
    }));
    entry.handles.push_back(view->OnCrossPromoBannerShown.Add([self](CrossPromoModel model) {
        if (self) self->OnCrossPromoBannerShownEvent(model);
    }));
    // Registered before InitAd, because the event handlers find the view through this map; an
    // event fired during InitAd would otherwise be ignored.
    crossPromoBanners[promotion->ID] = std::move(entry);
    // The pointer is to a local of this function and is good only until it returns.
    view->InitAd(&*promotion);
    return true;
}

// The map is keyed by promotion ID, so finding a view takes a search through the entries. Returns
// true only if the view was registered.
bool CrossPromoManager::UnloadBannerAd(engine::GameObject* viewGO) {
    auto* view = viewGO ? viewGO->GetComponent<CrossPromoBannerAdView>() : nullptr;
    if (!view) return false;
    for (auto it = crossPromoBanners.begin(); it != crossPromoBanners.end(); ++it) {
        if (it->second.view.get() != view) continue;
        view->OnCrossPromoBannerClicked.Remove(it->second.handles[0]);
        view->OnCrossPromoBannerShown.Remove(it->second.handles[1]);
        crossPromoBanners.erase(it);
        return true;
    }
    return false;
}

// Acts on the first shown event of a registration only, as it then detaches itself. The 0 left in
// handles[1] keeps the positions that UnloadBannerAd expects.
void CrossPromoManager::OnCrossPromoBannerShownEvent(const CrossPromoModel& model) {
    auto it = crossPromoBanners.find(model.ID);
    if (it == crossPromoBanners.end() || !it->second.view) return;
    it->second.view->OnCrossPromoBannerShown.Remove(std::exchange(it->second.handles[1], 0));
    Utility::Log("CrossPromoManager", "OnCrossPromoBannerShownEvent", "Banner Displayed");
}

// Both handlers go with the entry: a banner tapped before its picture came
// must not report the old promotion shown on top of the new one.
void CrossPromoManager::OnCrossPromoBannerClickedEvent(const CrossPromoModel& model) {
    auto it = crossPromoBanners.find(model.ID);
    if (it == crossPromoBanners.end() || !it->second.view) return;
    // Taken before unloading, which erases the entry and makes the iterator invalid.
    engine::GameObject* viewGO = &it->second.view->gameObject();
    UnloadBannerAd(viewGO);
    LoadBannerAd(viewGO);
}

bool CrossPromoManager::LoadIconAd(engine::GameObject* viewGO) {
    auto* view = viewGO ? viewGO->GetComponent<CrossPromoIconAdView>() : nullptr;
    if (!view) return false;
    UnloadIconAd(viewGO);
    const auto promotion = GetIconCrossPromo();
    if (!promotion) return false;
    engine::Ref<CrossPromoManager> self(this);
    // The callbacks keep the ID and look the entry up on each call, since the entry may have been
    // erased or replaced by then; a reference into the map would not survive that.
    const std::int64_t id = promotion->ID;
    Registration<CrossPromoIconAdView> entry{view, {}};
    // The icon view fires neither callback; these stay attached for a view that would.
    entry.handles.push_back(view->OnCrossPromoIconClicked.Add([self, id](CrossPromoModel) {
        if (!self) return;
        auto found = self->crossPromoIcons.find(id);
        if (found == self->crossPromoIcons.end() || !found->second.view) return;
        engine::GameObject* object = &found->second.view->gameObject();
        self->UnloadIconAd(object);
        self->LoadIconAd(object);
    }));
    entry.handles.push_back(view->OnCrossPromoIconShown.Add([self, id](CrossPromoModel) {
        if (!self) return;
        auto found = self->crossPromoIcons.find(id);
        if (found == self->crossPromoIcons.end() || !found->second.view) return;
        found->second.view->OnCrossPromoIconShown.Remove(std::exchange(found->second.handles[1], 0));
        Utility::Log("CrossPromoManager", "OnCrossPromoIconShownEvent", "Icon Displayed");
    }));
    crossPromoIcons[id] = std::move(entry);
    return true;
}

// Counterpart of UnloadBannerAd for icons: handles[0] is clicked and handles[1] is shown, in the
// order LoadIconAd adds them.
bool CrossPromoManager::UnloadIconAd(engine::GameObject* viewGO) {
    auto* view = viewGO ? viewGO->GetComponent<CrossPromoIconAdView>() : nullptr;
    if (!view) return false;
    for (auto it = crossPromoIcons.begin(); it != crossPromoIcons.end(); ++it) {
        if (it->second.view.get() != view) continue;
        view->OnCrossPromoIconClicked.Remove(it->second.handles[0]);
        view->OnCrossPromoIconShown.Remove(it->second.handles[1]);
        crossPromoIcons.erase(it);
        return true;
    }
    return false;
}

// --- Exit dialog

void CrossPromoManager::CacheExitCrossPromos(std::span<const engine::Ref<engine::GameObject>> adViewObjects) {
    // Handles are 0 shown, 1 clicked, 2 cached, as added below. Entries with a destroyed view have
    // nothing left to detach and go with the clear.
    for (auto& [id, entry] : crossPromoExitAds) {
        if (!entry.view) continue;
        entry.view->OnCrossPromoExitAdShown.Remove(entry.handles[0]);
        entry.view->OnCrossPromoExitAdClicked.Remove(entry.handles[1]);
        entry.view->OnCrossPromoExitAdCached.Remove(entry.handles[2]);
    }
    crossPromoExitAds.clear();
    const auto promotions = GetExitCrossPromos(static_cast<int>(adViewObjects.size()));
    engine::Ref<CrossPromoManager> self(this);
    for (std::size_t i = 0; i < adViewObjects.size(); ++i) {
        engine::GameObject* slot = adViewObjects[i].get();
        if (!slot) continue;
        // Slots without a promotion are hidden: with 3 slots and 2 promotions, the slot at index 2
        // is switched off. Without a catalogue all of them are.
        if (!promotions || i >= promotions->size()) {
            slot->SetActive(false);
            continue;
        }
        auto* view = slot->GetComponent<CrossPromoExitAdView>();
        // The index moves on regardless, so the promotion paired with an empty slot, or with one
        // that has no exit view, is left out rather than handed to the next slot.
        if (!view) continue;
        const CrossPromoModel& promotion = (*promotions)[i];
        Registration<CrossPromoExitAdView> entry{view, {}};
        entry.handles.push_back(view->OnCrossPromoExitAdShown.Add([self](CrossPromoModel model) {
            if (self) self->OnCrossPromoExitAdShownEvent(model);
        }));
        const std::int64_t id = promotion.ID;
        // Clicked and cached have no further effect; they only leave their view.
        entry.handles.push_back(view->OnCrossPromoExitAdClicked.Add([self, id](CrossPromoModel) {
            if (!self) return;
            auto found = self->crossPromoExitAds.find(id);
            if (found != self->crossPromoExitAds.end() && found->second.view)
                found->second.view->OnCrossPromoExitAdClicked.Remove(std::exchange(found->second.handles[1], 0));
        }));
        entry.handles.push_back(view->OnCrossPromoExitAdCached.Add([self, id](CrossPromoModel) {
            if (!self) return;
            auto found = self->crossPromoExitAds.find(id);
            if (found != self->crossPromoExitAds.end() && found->second.view)
                found->second.view->OnCrossPromoExitAdCached.Remove(std::exchange(found->second.handles[2], 0));
        }));
        // In the map before InitAd, so that shown, clicked or cached events fired during that call
        // find their entry.
        crossPromoExitAds[id] = std::move(entry);
        view->InitAd(&promotion);
    }
}

// Logs the first showing of each registration and detaches itself; the other two handles keep
// their places.
void CrossPromoManager::OnCrossPromoExitAdShownEvent(const CrossPromoModel& model) {
    auto it = crossPromoExitAds.find(model.ID);
    if (it == crossPromoExitAds.end() || !it->second.view) return;
    it->second.view->OnCrossPromoExitAdShown.Remove(std::exchange(it->second.handles[0], 0));
    Utility::Log("CrossPromoManager", "OnCrossPromoExitAdShownEvent", "Exit Ad Displayed");
}

// --- More Games list

void CrossPromoManager::CacheListView() {
    if (isCrossPromoListCached || crossPromoListView) return;
    const auto rows = GetListCrossPromos();
    if (!rows) return;
    engine::GameObject* object =
        Utility::CreateChildUI(engine::Resources::LoadTemplate(Constants::LIST_VIEW_PREFAB_PATH), transform());
    auto* list = object ? object->GetComponent<CrossPromoListView>() : nullptr;
    if (!list) {
        engine::Debug::LogError("CrossPromo: the More Games template has no list view");
        // The object has already been created under this transform, so it is removed rather than
        // left there unused.
        if (object) engine::Destroy(*object);
        return;
    }
    // Must be set before InitAd: the handlers return early while this reference is empty, and a
    // cached event missed in that way would leave isCrossPromoListCached false, so that
    // ShowMoreGamesIfLoaded kept refusing.
    crossPromoListView = list;
    engine::Ref<CrossPromoManager> self(this);
    listCachedHandle_ = list->OnCrossPromoListCached.Add([self] {
        if (self) self->OnCrossPromoListCachedHandler();
    });
    listShownHandle_ = list->OnCrossPromoListShown.Add([self] {
        if (self) self->OnCrossPromoListShownHandler();
    });
    rowShownHandle_ = list->OnCrossPromoListItemShown.Add([self](CrossPromoModel) {
        if (self && self->crossPromoListView)
            self->crossPromoListView->OnCrossPromoListItemShown.Remove(std::exchange(self->rowShownHandle_, 0));
    });
    rowClickedHandle_ = list->OnCrossPromoListItemClicked.Add([self](CrossPromoModel) {
        if (self && self->crossPromoListView)
            self->crossPromoListView->OnCrossPromoListItemClicked.Remove(std::exchange(self->rowClickedHandle_, 0));
    });
    playHandle_ = list->OnCrossPromoPlayGameClicked.Add([self] {
        if (self) self->OnPlayGameClicked();
    });
    // Comes last, once all handlers are attached, so events raised while the rows are being set up
    // are heard.
    list->InitAd(*rows);
}

// Sets the flag without which ShowMoreGamesIfLoaded shows nothing.
void CrossPromoManager::OnCrossPromoListCachedHandler() {
    if (!crossPromoListView) return;
    crossPromoListView->OnCrossPromoListCached.Remove(std::exchange(listCachedHandle_, 0));
    isCrossPromoListCached = true;
}

void CrossPromoManager::OnCrossPromoListShownHandler() {
    if (!crossPromoListView) return;
    crossPromoListView->OnCrossPromoListShown.Remove(std::exchange(listShownHandle_, 0));
    // Set before the event goes out, so a listener that reads the flag sees the list as displayed.
    isCrossPromoListDisplayed = true;
    OnMoreGamesDisplayed.Invoke();
}

void CrossPromoManager::OnPlayGameClicked() {
    if (!crossPromoListView) return;
    crossPromoListView->OnCrossPromoPlayGameClicked.Remove(std::exchange(playHandle_, 0));
    // The list is hidden and its flag cleared before listeners are told. The object is only
    // deactivated, not destroyed, so it can be shown again.
    crossPromoListView->gameObject().SetActive(false);
    isCrossPromoListDisplayed = false;
    OnMoreGamesPlayGameClicked.Invoke();
}

// Returns false without touching the view until the cached event has arrived; after that the
// answer is whatever the view's ShowAd reports.
bool CrossPromoManager::ShowMoreGamesIfLoaded() {
    if (!isCrossPromoListCached || !crossPromoListView) return false;
    // OnPlayGameClicked deactivates the object, so it has to be made active again before ShowAd.
    crossPromoListView->gameObject().SetActive(true);
    auto* configuration = RezavazOrod::Configuration::SharedInstance();
    return crossPromoListView->ShowAd(configuration ? configuration->MoreGamesLocalImage() : nullptr);
}

bool CrossPromoManager::ShowInterstitial() {
    if (!isCrossPromoInterCached || !crossPromoInter) return false;
    crossPromoInter->ShowAd();
    return true;
}

// nullptr until CacheListView has created the view, so callers must check it.
CrossPromoListView* CrossPromoManager::ListView() const { return crossPromoListView.get(); }

// Entries of destroyed views are skipped rather than erased, as this query is const and cannot
// call ForgetDestroyedViews.
std::vector<std::int64_t> CrossPromoManager::BannerIDs() const {
    std::vector<std::int64_t> ids;
    for (const auto& [id, entry] : crossPromoBanners)
        if (entry.view) ids.push_back(id);
    return ids;
}

// Lists the promotions in exit slots, leaving out destroyed views in the same way as BannerIDs.
std::vector<std::int64_t> CrossPromoManager::ExitAdIDs() const {
    std::vector<std::int64_t> ids;
    for (const auto& [id, entry] : crossPromoExitAds)
        if (entry.view) ids.push_back(id);
    return ids;
}

}  // namespace CrossPromoSDK
