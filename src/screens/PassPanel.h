#pragma once
// The result screen: a praise title, the finished game's score counted up from zero, the best
// record when it was not beaten; it stores the record, reports the score, and may open the
// rating overlay once per installation.

#include <array>
#include <cstdint>

#include "engine/Coroutine.h"
#include "screens/BasePanel.h"
#include "services/TextKeys.h"

namespace engine {
class Label;
}

class PassPanel : public BasePanel {
public:
    engine::Label* labTitle = nullptr;
    engine::Label* labNow = nullptr;
    engine::Label* labBest = nullptr;
    static constexpr std::array<const char*, 4> praises = {TextKey::txtPass0, TextKey::txtPass1,
                                                           TextKey::txtPass2, TextKey::txtPass3};

    void OnClose();
    void OnGoOn();
    void OnSetting();
    void OnRank();
    void OnShare();
    void OnMoreGame();
    void OnBackKeyEvent();

protected:
    void OnPanelShown() override;
    void OnPanelHidden() override;

private:
    engine::Coroutine GrowTime();
    void AdOrRate();
    int cacheGameAdRet = 0;
};
