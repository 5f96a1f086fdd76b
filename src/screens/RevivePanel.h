#pragma once
// The revive offer, once per game when no move is left: ten seconds to choose a revive, after
// which the game goes on to the result screen by itself.

#include <vector>

#include "engine/Sprite.h"
#include "screens/BasePanel.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

class RevivePanel : public BasePanel {
public:
    std::vector<engine::SpritePtr> spVideoStatus;
    engine::Label* labCount = nullptr;
    engine::Image* imgVideo = nullptr;

    void OnRevive();
    void OnClose(bool isHand);
    void OnBackKeyEvent();
    float TimeLeft() const { return timCount; }

protected:
    void OnPanelShown() override;
    void OnPanelHidden() override;
    void Update(float dt) override;
    bool WantsUpdate() const override { return true; }

private:
    float timCount = 0;
    bool isInVideo = false;
};
