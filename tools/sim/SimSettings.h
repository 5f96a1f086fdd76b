#pragma once
// How the simulator plays: the games, the bot, the helps and the tunable parameters changed
// from their built-in values.

#include <cstdint>
#include <string>
#include <vector>

#include "Bot.h"

class AdData;

struct ParamOverride {
    std::string name;
    std::string value;
};

struct SimSettings {
    int64_t games = 100;
    int32_t seed = 1;
    Bot::Kind bot = Bot::Kind::Greedy;
    bool helps = false;
    int jobs = 2;
    std::vector<ParamOverride> params;
    std::string csv;
    std::string plot;
};
