// A missing or incomplete document is a fault of the package, not of the
// player: the error goes to the ads manager's Init, and whatever was read
// before it stays in the holder.
#include "ads/ServerData.h"

#include "ads/AdKeysController.h"
#include "engine/scene/Resources.h"
#include "engine/Behaviour.h"
#include "engine/scene/Shared.h"

namespace AdsSDK {
namespace {

template <class Read>
void ReadIntoHolder(Read read) {
    AdKeysValues values;
    try {
        read(values);
    } catch (...) {
        AdKeysController::Store(values);
        throw;
    }
    AdKeysController::Store(values);
}

}  // namespace

ServerData* ServerData::SharedInstance() { return engine::SharedSlot<ServerData>::Get(); }

void ServerData::Awake() { engine::SharedSlot<ServerData>::Claim(*this, false); }

void ServerData::Init() {
    const std::optional<std::string> document = engine::Resources::LoadText(RESOURCE_NAME);
    if (!document) throw AdKeysError("AdKeys: the resource \"" + std::string(RESOURCE_NAME) + "\" is missing or cannot be read");
    ReadIntoHolder([&](AdKeysValues& values) { AdKeysReader::ReadDocument(*document, values); });
}

void ServerData::ParseData(std::string_view data) {
    ReadIntoHolder([&](AdKeysValues& values) { AdKeysReader::ReadData(data, values); });
}

void ServerData::ParseKeys(std::string_view keyStr) {
    ReadIntoHolder([&](AdKeysValues& values) { AdKeysReader::ReadKeys(keyStr, values); });
}

void ServerData::ParsePreferences(std::string_view prefsStr) {
    ReadIntoHolder([&](AdKeysValues& values) { AdKeysReader::ReadPreferences(prefsStr, values); });
}

void ServerData::ParsePlacements(std::string_view placementsStr) {
    ReadIntoHolder([&](AdKeysValues& values) { AdKeysReader::ReadPlacements(placementsStr, values); });
}

void ServerData::ParseUtils(std::string_view utils) {
    ReadIntoHolder([&](AdKeysValues& values) { AdKeysReader::ReadUtils(utils, values); });
}

}  // namespace AdsSDK
