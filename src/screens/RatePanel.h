#pragma once
// The one-time rating overlay over the result screen: five stars send the player to the store's
// rating page; fewer end with a short animation.

#include <vector>

#include "engine/Sprite.h"
#include "screens/BasePanel.h"

namespace engine {
class Image;
}

class RatePanel : public BasePanel {
public:
    engine::SpritePtr yellowStar;
    std::vector<engine::Image*> starList;

    void OnStar(engine::Image* img);
    void AfterRate();
    void OnClose();

protected:
    // The theme button is not one of the overlay's: it steps aside while the overlay dims the
    // result screen, and comes back with the result screen.
    void OnPanelShown() override;
    void OnPanelHidden() override;
};
