#pragma once
// The tunable parameters of the game: the refill's level range, the help cool-down, the daily
// reset of the help counter, the rating prompt, the leaderboard's time scope, the promoted game
// of the pause screen and the interstitial hooks. They keep these values for the whole run.

#include <cstdint>

class AdData {
public:
    bool busyAd = true;
    bool isReview = true;
    int32_t reviewTim = 1;
    int32_t rankScope = 0;
    int32_t gameAdLevel = 9;
    int32_t randomPauseAd = -1;
    int32_t gameExtraLevel = 0;
    int32_t gameStartTipDeltaTime = 31;
    int32_t gameAddTipDeltaTime = 10;
    int32_t gameMaxTipDeltaTime = 60;
    bool refreshDaily = true;
};
