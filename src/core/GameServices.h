#pragma once
// What the board reaches outside itself: the game screen and the tunable parameters through the
// screen manager, and the sound service. A board without a screen manager (a bare board in a
// test or a benchmark) plays on with the built-in parameters and tells no screen.

#include <cstdint>
#include <string>

#include "bridge/AdData.h"
#include "bridge/TarnAdsInstance.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"

struct GameServices {
    static GamePanel* Panel() {
        return UIManager::selfInstance ? UIManager::selfInstance->gamePanel : nullptr;
    }
    static const AdData* Ads() {
        UIManager* ui = UIManager::selfInstance;
        return ui && ui->TAinstance ? &ui->TAinstance->adData : nullptr;
    }
    static int32_t GameExtraLevel() {
        const AdData* ads = Ads();
        return ads ? ads->gameExtraLevel : AdData{}.gameExtraLevel;
    }
    static int32_t GameAdLevel() {
        const AdData* ads = Ads();
        return ads ? ads->gameAdLevel : AdData{}.gameAdLevel;
    }
    // Effect names are short, so the string lives in its own buffer and nothing is allocated.
    static void PlayEffect(const char* name) { AudioSystem::playEffect(std::string(name)); }
};
