/*
 * Reads a game document through the same loader the game uses and gathers what goes wrong into one
 * report. Problems the loader only logs are caught by a temporary log sink; checks that tie heroes
 * to weapons and skins add their texts after those.
 */
#include "content/ContentCheck.h"

#include <mutex>

#include "content/GameData.h"
#include "engine/core/Debug.h"

namespace content {

namespace {

/// Every warning and error logged while it lives, without its "game data: " lead.
class ProblemCapture {
public:
    ProblemCapture() {
        id_ = engine::Debug::AddSink([this](engine::LogLevel level, const std::string& text) {
            // Ordinary messages are no problem of the data and are passed over.
            if (level == engine::LogLevel::Message) return;
            constexpr std::string_view LEAD = "game data: ";
            const std::lock_guard lock(mutex_);
            texts_.push_back(text.starts_with(LEAD) ? text.substr(LEAD.size()) : text);
        });
    }
    // The sink holds this object's address, so it has to be removed before the members go. For the
    // same reason the class cannot be copied.
    ~ProblemCapture() { engine::Debug::RemoveSink(id_); }
    ProblemCapture(const ProblemCapture&) = delete;
    ProblemCapture& operator=(const ProblemCapture&) = delete;

    std::vector<std::string> Take() {
        const std::lock_guard lock(mutex_);
        return std::move(texts_);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    engine::Debug::SinkId id_ = 0;
};

}  // namespace

ContentReport CheckContent(const engine::GameDocument& document) {
    ContentReport report;
    // An unreadable document gives this one problem and leaves the counts at 0.
    if (!document.ok()) {
        report.problems.push_back(document.problem);
        return report;
    }
    ProblemCapture capture;
    GameData data = GameData::FromDocument(document);
    // Every hero entry that could be read, also when a bad one left the built-in hero to play.
    if (!data.heroEntries.empty()) data.heroes = data.heroEntries;
    // Read while the capture is live and before Take, so that what reading the shooter block logs
    // is in the report too.
    const platform::shooter::ShooterSettings kit = data.KitSettings();
    report.problems = capture.Take();
    for (std::string& problem : data.WeaponProblems(kit)) report.problems.push_back(std::move(problem));
    // A price still below 0 after loading means neither the hero nor the skin set one.
    for (const HeroData& hero : data.heroes)
        for (std::size_t s = 0; s < hero.stats.skinPrices.size() && s < data.gunSkins.size(); ++s)
            if (hero.stats.skinPrices[s] < 0)
                report.problems.push_back("hero " + hero.name + ": gun skin " + data.gunSkins[s].name +
                                          " has no price (the hero names none and the skin has no price of its own)");
    report.heroes = static_cast<int>(data.heroes.size());
    report.weapons = static_cast<int>(kit.weapons.size());
    report.gunSkins = static_cast<int>(data.gunSkins.size());
    report.levels = data.numberOfLevels;
    return report;
}

}  // namespace content
