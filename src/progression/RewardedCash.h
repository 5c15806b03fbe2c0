// The one way the progression screens earn cash with a video: the reward the
// ads manager passes is added to the cash once the video has been watched.
#pragma once

namespace progression {

/// Puts the cash handler into the ads manager's slot and asks for a video;
/// false when no video could be shown (nothing will be paid).
bool ShowRewardedVideoForCash();
/// Adds a video's reward to the cash; a reward below 1 (a bad setting) pays nothing.
void PayVideoReward(int reward);

}  // namespace progression
