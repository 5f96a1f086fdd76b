#include "app/SceneSetup.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"

namespace app {

void BuildScene(engine::Engine& engine, const Options& options) {
    (void)options;
    engine::SceneObject& root = engine.scene.Root();
    auto& canvas = root.AddComponent<engine::Canvas>();
    engine.scene.SetCanvas(&canvas);
    engine.clearColor = engine::Color::FromHex(0x1B1E2B);

    engine::SceneObject& bkg = root.CreateChild("bkg");
    bkg.Stretch();
    auto& img = bkg.AddComponent<engine::Image>();
    img.sprite = engine::Sprite::Shape(engine::Sprite::Kind::Rect);
    img.color = engine::Color::FromHex(0xF4EEDC);

    engine::SceneObject& title = root.CreateChild("txtTitle");
    title.sizeDelta = {600, 160};
    auto& lab = title.AddComponent<engine::Label>();
    lab.SetText("Merrow");
    lab.fontSize = 120;
    lab.bold = true;
    lab.color = engine::Color::FromHex(0x3B3F5C);

    engine::SceneObject& dot = root.CreateChild("dot");
    dot.sizeDelta = {140, 140};
    dot.anchoredPosition = {0, -220};
    auto& disc = dot.AddComponent<engine::Image>();
    disc.sprite = engine::Sprite::Shape(engine::Sprite::Kind::Disc);
    disc.color = engine::Color::FromHex(0xD35058);
}

}  // namespace app
