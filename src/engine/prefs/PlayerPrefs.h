// The game's way to its stored preferences: static calls that go to the
// store the engine attached, and harmlessly nowhere before it does.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PrefsStore;

/// Static façade over the attached PrefsStore. Main thread only.
///
/// With no store attached, reads return their default and writes are dropped;
/// the first such call after start or after a detach logs one error.
class PlayerPrefs {
public:
    /// Makes store the target of every call; nullptr detaches. The store must outlive its attachment.
    static void Attach(PrefsStore* store);
    /// The attached store, or nullptr.
    static PrefsStore* Attached();

    /// The value under key, or defaultValue when absent, of another kind or unattached.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// The value under key, or defaultValue when absent, of another kind or unattached.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    /// The value under key, or defaultValue when absent, of another kind or unattached.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// Stores an integer under key.
    static void SetInt(std::string_view key, int value);
    /// Stores a float under key.
    static void SetFloat(std::string_view key, float value);
    /// Stores a text under key.
    static void SetString(std::string_view key, std::string_view value);
    /// True if key holds a value of any kind.
    static bool HasKey(std::string_view key);
    /// Removes key.
    static void DeleteKey(std::string_view key);
    /// Removes every key.
    static void DeleteAll();
    /// Commits the attached store's changes now; false if that failed or nothing is attached.
    static bool Save();

    /// The error logged when a call finds no store.
    static constexpr const char* NO_STORE_ERROR = "PlayerPrefs used with no store attached";
};

}  // namespace engine
