/*
 * Sorts the scores into equal ranges, lays them out as a scene of labels and bars, and renders
 * that scene off screen into a PNG. Write first needs a working SDL system, then builds the whole
 * scene, and only then makes the renderer and draws once. BinWidth sets the number of rows, from
 * which row height and bar thickness follow. Failures come back as false with a reason in `error`.
 */
#include "ScorePlot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "RunSummary.h"
#include "app/UiKit.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"

namespace {

namespace ui = app::ui;
namespace palette = app::ui::palette;

// The canvas and the off-screen renderer both get this size, so layout and picture agree.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kMaxBins = 20;
// The rows of bars, in canvas units from the top.
constexpr float kTop = 190;
constexpr float kBottom = 1170;
constexpr float kLabelRight = 250;
constexpr float kBarLeft = 262;
// The fullest range gets this length, so bars end at 632 at most and the count follows 8 units
// later.
constexpr float kBarMax = 370;

// A rectangle given by its top-left corner, in canvas units from the top left.
engine::SceneObject& At(engine::SceneObject& parent, const std::string& name, float x, float y,
                        float w, float h) {
    // The offset is that of the centre, with y pointing up from the top-left anchor: x = 24 and w
    // = 640 give 344, and y is negated.
    return ui::Place(parent, name, {0, 1}, {x + w / 2, -(y + h / 2)}, {w, h});
}

engine::Label& Text(engine::SceneObject& parent, const std::string& text, float x, float y, float w,
                    float h, float size, engine::Color color, engine::Label::Align align) {
    engine::Label& l = ui::AddLabel(At(parent, "label", x, y, w, h), text, size, color);
    l.horizontal = align;
    // Sets the lower limit of the font size at 60 percent: 14.4 for size 24.
    l.minFontSize = size * 0.6f;
    return l;
}

}  // namespace

int64_t ScorePlot::BinWidth(int64_t highest, int bins) {
    // This is (highest + 1) / bins rounded up, as 0 is a score too. With 20 bins, 399 needs width
    // 20 and fills 20 ranges; 400 needs 21, which becomes 50 and gives 9 ranges.
    int64_t raw = std::max<int64_t>(1, (highest + bins) / bins);
    // Tries 1, 2, 5, 10, 20, 50 and so on; the steps rise, so the first one large enough is the
    // smallest.
    for (int64_t power = 1;; power *= 10) {
        for (int64_t m : {1, 2, 5}) {
            if (m * power >= raw) {
                return m * power;
            }
        }
    }
}

bool ScorePlot::Write(const std::string& path, const std::string& title,
                      const std::vector<GameResult>& results, std::string& error) {
    engine::sdl::SdlSystem sdl(false);
    if (!sdl.Ok()) {
        error = "cannot start SDL: " + sdl.Error();
        return false;
    }
    engine::Engine e;
    std::string problem;
    // Keeps only the latest log line, to explain a failed save at the end.
    e.log.SetSink([&problem](std::string_view line) { problem = std::string(line); });
    engine::SceneObject& root = e.scene.Root();
    auto& canvas = root.AddComponent<engine::Canvas>();
    e.scene.SetCanvas(&canvas);
    canvas.SetScreenSize(kWidth, kHeight);
    e.clearColor = engine::Color::FromHex(0x1B1E2B);

    // Starting from 0 lets an empty run through: it gets width 1 and a single range with no games.
    int64_t highest = 0;
    for (const GameResult& r : results) {
        highest = std::max(highest, r.score);
    }
    int64_t width = BinWidth(highest, kMaxBins);
    auto bins = static_cast<size_t>(highest / width + 1);
    std::vector<int64_t> counts(bins, 0);
    for (const GameResult& r : results) {
        // A negative score is counted in the first range, since it would otherwise give an index
        // outside the array.
        ++counts[static_cast<size_t>(std::max<int64_t>(r.score, 0) / width)];
    }
    int64_t most = *std::max_element(counts.begin(), counts.end());

    engine::SceneObject& card = ui::Fill(root, "card", 16);
    ui::AddImage(card, ui::CardSprite(), palette::kPaper);
    Text(card, title, 24, 24, 640, 60, 34, palette::kInk, engine::Label::Align::Center);
    Text(card, "games per score range", 24, 90, 640, 40, 24, palette::kInkSoft,
         engine::Label::Align::Center);
    // The rows share a fixed height of 980 units: 20 ranges get 49 each, fewer get taller rows. At
    // 49 or more, the 22-unit cap decides the label size below.
    float rowH = (kBottom - kTop) / static_cast<float>(bins);
    for (size_t i = 0; i < bins; ++i) {
        float y = kTop + rowH * static_cast<float>(i);
        int64_t from = static_cast<int64_t>(i) * width;
        // The upper end is inclusive, so neighbouring labels do not overlap: 0 - 49, then 50 - 99.
        Text(card, RunSummary::Grouped(from) + " - " + RunSummary::Grouped(from + width - 1), 8, y,
             kLabelRight - 8, rowH, std::min(22.0f, rowH * 0.55f), palette::kInk,
             engine::Label::Align::End);
        // Scaled to the fullest range: 10 games against a peak of 40 give 92.5 units. Without any
        // games the width is 0 and no bar is added.
        float w = most > 0 ? kBarMax * static_cast<float>(counts[i]) / static_cast<float>(most) : 0;
        if (w > 0) {
            ui::AddImage(At(card, "bar", kBarLeft, y + rowH * 0.12f, w, rowH * 0.76f),
                         ui::RectSprite(), palette::kPrimary);
        }
        Text(card, RunSummary::Grouped(counts[i]), kBarLeft + w + 8, y, 90, rowH,
             std::min(22.0f, rowH * 0.55f), palette::kInkSoft, engine::Label::Align::Start);
    }
    std::vector<double> scores;
    for (const GameResult& r : results) {
        scores.push_back(static_cast<double>(r.score));
    }
    // Percentile expects ascending values. It returns one of them and never an average, so the
    // cast back to a whole number drops no fraction.
    std::sort(scores.begin(), scores.end());
    auto at = [&](double p) {
        return RunSummary::Grouped(static_cast<int64_t>(RunSummary::Percentile(scores, p)));
    };
    Text(card, "p10 " + at(10) + "   median " + at(50) + "   p90 " + at(90), 24, kBottom + 16, 640,
         40, 24, palette::kInkSoft, engine::Label::Align::Center);
    // The axis the bars grow from.
    ui::AddImage(At(card, "axis", kBarLeft - 3, kTop, 3, kBottom - kTop), ui::RectSprite(),
                 palette::kInk);

    auto renderer = engine::sdl::SdlRenderer::Offscreen(kWidth, kHeight, e.log, e.resources);
    if (!renderer) {
        error = "cannot make an off-screen renderer";
        return false;
    }
    engine::DrawScene(e.scene, *renderer, e.clearColor);
    bool saved = renderer->SavePng(path);
    renderer->End();
    // A reported success is not enough: the file must also exist. The renderer is ended before
    // this test, so both outcomes pass through it.
    if (!saved || !std::filesystem::exists(path)) {
        error = "cannot write " + path + (problem.empty() ? "" : " (" + problem + ")");
        return false;
    }
    return true;
}
