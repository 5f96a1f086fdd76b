#include "screens/UIManager.h"

#include <array>
#include <cstdlib>

#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/Canvas.h"
#include "engine/Controls.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "input/KeyBoardListener.h"
#include "services/InitScript.h"

UIManager* UIManager::selfInstance = nullptr;

void UIManager::Created() {
    InitScript::InitAll();
    engine::Engine& e = engine::Engine::Current();
    TNinstance = e.scene.FindComponent<com::tarn::TarnNativeInstance>();
    TAinstance = e.scene.FindComponent<com::tarn::TarnAdsInstance>();
    kbl = e.scene.FindComponent<KeyBoardListener>();
    canvas = e.scene.GetCanvas();
    selfInstance = this;
}

void UIManager::Destroyed() {
    if (selfInstance == this) {
        selfInstance = nullptr;
    }
}

void UIManager::Update(float dt) {
    firstNgsTime -= dt;
    if (firstNgsTime <= 0) {
        firstNgsTime = 0;
    }
    resetRandomTim += dt;
    if (resetRandomTim >= 5.0f) {
        resetRandomTim = 0;
        UpdateRandomState(-1);
    }
}

void UIManager::ApplicationPaused(bool paused) {
    if (paused) {
        return;
    }
    if (TAinstance && TAinstance->adData.busyAd && firstNgsTime == 0) {
        TAinstance->ShowNGS(false);
    }
    firstNgsTime = 0;
}

void UIManager::ButtonVisible(engine::Component& btn, bool visible) {
    if (auto* control = dynamic_cast<engine::Control*>(&btn)) {
        control->interactable = visible;
    }
    engine::Color c = visible ? engine::Color::White() : engine::Color(0.5f, 0.5f, 0.5f, 1);
    std::vector<engine::Graphic*> graphics;
    btn.Object().GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) {
        g->color = c;
    }
}

void UIManager::UpdateRandomState(int seed) {
    engine::Engine& e = engine::Engine::Current();
    if (seed != -1) {
        e.random.Seed(seed);
        return;
    }
    // A fresh identifier folded to 32 bits, plus the sub-second part of the local clock.
    std::array<uint32_t, 4> id = e.NewUuid();
    int32_t hash = static_cast<int32_t>(id[0] ^ id[1] ^ id[2] ^ id[3]);
    // The absolute value of the lowest number does not fit; it counts as the highest.
    int32_t part = hash == INT32_MIN ? INT32_MAX : std::abs(hash);
    constexpr int64_t kTicksAtEpoch = 621355968000000000LL;
    int64_t ticks = e.clock.LocalMicros() * 10 + kTicksAtEpoch;
    int32_t sub = static_cast<int32_t>((ticks % 1000000) / 100);
    uint32_t sum = static_cast<uint32_t>(part) + static_cast<uint32_t>(sub);
    e.random.Seed(static_cast<int32_t>(sum));
}
