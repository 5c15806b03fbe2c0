/*
 * Calls the tick callback on each Update while one is set.
 */
#include "platform/ads/AdNetworkPump.h"

namespace platform::ads {

void AdNetworkPump::Update() {
    if (tick) tick();
}

}  // namespace platform::ads
