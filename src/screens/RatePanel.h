#pragma once
// The one-time rating overlay over the result screen: five stars send the player to the store's
// rating page; fewer end with a short animation. The top bar's theme button stays shown and
// pressable above it, in its corner below the card.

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
};
