// The ad configuration's loader: reads the shipped "AdKeys" document into
// AdKeysController when the ads manager initialises. One per splash scene.
#pragma once

#include <string_view>

#include "engine/Behaviour.h"

namespace AdsSDK {

class ServerData : public engine::Behaviour {
public:
    /// The text resource that holds the document.
    static constexpr std::string_view RESOURCE_NAME = "AdKeys";

    /// The registered instance, or nullptr.
    static ServerData* SharedInstance();

    /// Registers as the shared instance, or destroys this object when one is already registered.
    void Awake() override;

    // Each operation stores every value it reads into AdKeysController as it
    // goes and throws AdKeysError where it stops; values read before stay.

    /// Loads the resource "AdKeys" and parses its "android" member through ParseData.
    void Init();
    /// The platform section's text: "adKeys", "adPreferences", "adPlacements", "utils", in this order.
    void ParseData(std::string_view data);
    void ParseKeys(std::string_view keyStr);
    void ParsePreferences(std::string_view prefsStr);
    void ParsePlacements(std::string_view placementsStr);
    void ParseUtils(std::string_view utils);
};

}  // namespace AdsSDK
