#include "pieces/PieceTemplates.h"

#include "engine/Graphic.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Sprite.h"
#include "pieces/Dot.h"
#include "pieces/Line.h"
#include "pieces/PieceOwner.h"
#include "pieces/Res.h"

namespace {

// The cell width of the usual 720-unit-wide board, for a dot made before the board has a layout.
constexpr float kDefaultCellWidth = 86.6f;
// The label's size as a share of the cell width: four bold digits fit across the disc.
constexpr float kLabelShare = 0.42f;
constexpr float kMinLabelShare = 0.2f;
constexpr float kLineThickness = 24;
constexpr engine::Color kWarnColor = engine::Color::FromBytes(255, 236, 230, 230);

// The board a piece is made for: the nearest object above the pieces' container that carries one.
const PieceOwner* OwnerAbove(const engine::SceneObject& container) {
    for (const engine::SceneObject* o = &container; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (const auto* owner = dynamic_cast<const PieceOwner*>(c.get())) {
                return owner;
            }
        }
    }
    return nullptr;
}

engine::SceneObject& StretchedChild(engine::SceneObject& parent, const char* name) {
    engine::SceneObject& child = parent.CreateChild(name);
    child.Stretch();
    return child;
}

}  // namespace

void RegisterPieceTemplates(engine::Resources& resources) {
    // Made once and shared by every piece.
    engine::SpritePtr ring = engine::Sprite::Shape(engine::Sprite::Kind::Ring, 0.06f);
    engine::SpritePtr disc = engine::Sprite::Shape(engine::Sprite::Kind::Disc);
    engine::SpritePtr warnRing = engine::Sprite::Shape(engine::Sprite::Kind::Ring, 0.1f);
    engine::SpritePtr pill = engine::Sprite::Shape(engine::Sprite::Kind::RoundedRect, 0.5f);

    resources.RegisterTemplate(
        Res::GAME_DOT, [ring, disc, warnRing](engine::SceneObject& parent) -> engine::SceneObject& {
            const PieceOwner* owner = OwnerAbove(parent);
            float cell =
                owner && owner->PieceCellWidth() > 0 ? owner->PieceCellWidth() : kDefaultCellWidth;
            engine::SceneObject& root = parent.CreateChild("dot");
            // Built hidden: the board shows the dot once it has set it up.
            root.SetActive(false);
            root.SetAnchors({0.5f, 0.5f});
            root.pivot = {0.5f, 0.5f};
            root.sizeDelta = {cell, cell};

            engine::SceneObject& waveGo = StretchedChild(root, "wave");
            auto& wave = waveGo.AddComponent<engine::Image>();
            wave.SetSprite(ring);
            waveGo.SetActive(false);

            engine::SceneObject& discGo = StretchedChild(root, "disc");
            auto& img = discGo.AddComponent<engine::Image>();
            img.SetSprite(disc);

            engine::SceneObject& labGo = StretchedChild(root, "lab");
            auto& lab = labGo.AddComponent<engine::Label>();
            lab.bold = true;
            lab.fontSize = cell * kLabelShare;
            lab.minFontSize = cell * kMinLabelShare;
            lab.color = engine::Color::White();

            engine::SceneObject& warnGo = StretchedChild(root, "warn");
            auto& warn = warnGo.AddComponent<engine::Image>();
            warn.SetSprite(warnRing);
            warn.color = kWarnColor;
            warnGo.SetActive(false);

            Dot& dot = root.AddComponent<Dot>();
            dot.waveDot = &wave;
            dot.imgDot = &img;
            dot.labDot = &lab;
            dot.warnDot = &warnGo;
            return root;
        });

    resources.RegisterTemplate(Res::GAME_LINE,
                               [pill](engine::SceneObject& parent) -> engine::SceneObject& {
                                   engine::SceneObject& root = parent.CreateChild("line");
                                   root.SetActive(false);
                                   root.SetAnchors({0.5f, 0.5f});
                                   root.sizeDelta = {0, 0};

                                   // The bar starts at the line's origin and runs along its x axis,
                                   // so its width and rotation alone place it between two points.
                                   engine::SceneObject& bar = root.CreateChild("bar");
                                   bar.SetAnchors({0.5f, 0.5f});
                                   bar.pivot = {0, 0.5f};
                                   bar.sizeDelta = {0, kLineThickness};
                                   auto& img = bar.AddComponent<engine::Image>();
                                   img.SetSprite(pill);

                                   Line& line = root.AddComponent<Line>();
                                   line.baseLineTran = &bar;
                                   line.baseLineImg = &img;
                                   return line.Object();
                               });
}
