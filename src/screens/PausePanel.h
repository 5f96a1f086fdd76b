#pragma once
// The pause overlay over the stopped game: resume, restart, settings, back to the menu, and a
// picture of one of the maker's other games.

#include <vector>

#include "engine/Sprite.h"
#include "screens/BasePanel.h"

namespace engine {
class Image;
}

class PausePanel : public BasePanel {
public:
    std::vector<engine::SpritePtr> spAds;
    engine::Image* adImg = nullptr;

    void OnResume();
    void OnRestart();
    void OnSetting();
    void OnBack();
    void OnOtherGame();
    void OnBackKeyEvent();
    void AfterAnimIn();
    int UseSpIndex() const { return useSpIndex; }

protected:
    void OnPanelShown() override;
    void OnPanelHidden() override;

private:
    int useSpIndex = 0;
};
