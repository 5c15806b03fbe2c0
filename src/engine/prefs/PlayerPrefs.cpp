// Delegation to the attached store; an unattached call is a start-up or
// shutdown ordering fault, reported once rather than on every frame.
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {

PrefsStore* attached = nullptr;
bool unattachedReported = false;

// The store, or nullptr after reporting the first unattached use.
PrefsStore* Target() {
    if (!attached && !unattachedReported) {
        unattachedReported = true;
        Debug::LogError(PlayerPrefs::NO_STORE_ERROR);
    }
    return attached;
}

}  // namespace

void PlayerPrefs::Attach(PrefsStore* store) {
    attached = store;
    // A stray call after a later detach (say, during shutdown) is a new fault worth its own line.
    if (store) unattachedReported = false;
}

PrefsStore* PlayerPrefs::Attached() { return attached; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    PrefsStore* store = Target();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    PrefsStore* store = Target();
    return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefsStore* store = Target();
    return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (PrefsStore* store = Target()) store->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (PrefsStore* store = Target()) store->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (PrefsStore* store = Target()) store->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsStore* store = Target();
    return store && store->HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (PrefsStore* store = Target()) store->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    if (PrefsStore* store = Target()) store->DeleteAll();
}

bool PlayerPrefs::Save() {
    PrefsStore* store = Target();
    return store && store->Flush();
}

}  // namespace engine
