// The layout checks themselves: a screen that passes them, and the same screen with one thing
// moved out of place, which they must name.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ScreenChecks.h"
#include "screens/GamePanel.h"
#include "services/GameUser.h"

namespace {

struct Misplaced {
    const char* name;
    // Moves something on the help choice of the game screen.
    std::function<void(GamePanel&)> move;
    const char* fault;  // a part of the fault the checks report
};

void PrintTo(const Misplaced& m, std::ostream* os) {
    *os << m.name;
}

class ScreenChecks : public testing::TestWithParam<Misplaced> {};

std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) {
        all += f + "\n";
    }
    return all;
}

TEST_P(ScreenChecks, NameWhatIsOutOfPlace) {
    test::GameWorld w({.language = "ru_RU", .width = 540, .height = 960});
    GameUser::Instance().guideStep = 4;
    w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\nclick GamePanel.OnTips\nseconds 0.5\n");
    auto* panel = w.Engine().scene.FindComponent<GamePanel>();
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> faults;
    test::CheckScreen(w, "before", faults);
    ASSERT_TRUE(faults.empty()) << Joined(faults);

    GetParam().move(*panel);
    test::CheckScreen(w, "after", faults);
    EXPECT_NE(Joined(faults).find(GetParam().fault), std::string::npos) << Joined(faults);
}

// Moves the named object by `dx`, `dy` canvas units.
void Shift(engine::SceneObject* root, const char* name, float dx, float dy) {
    engine::SceneObject* o = root ? root->FindDescendant(name) : nullptr;
    ASSERT_NE(o, nullptr) << name;
    o->anchoredPosition.x += dx;
    o->anchoredPosition.y += dy;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScreenChecks,
    testing::Values(
        // A help caption pushed towards its neighbour, as a fourth help button would: the
        // texts touch though the captions' boxes were always wider than their spacing.
        Misplaced{"TextOverText", [](GamePanel& p) { Shift(p.bottomRect, "txtUndo", -60, 0); },
                  "labels txtRemove \"Убрать\" and txtUndo \"Отменить ход\" run into each other"},
        Misplaced{"TextOnAnotherControl",
                  [](GamePanel& p) { Shift(p.bottomRect, "txtLight", 170, 80); },
                  "label txtLight \"Подсказка\" runs onto the control txtRemoveBtn"},
        Misplaced{"TextOutOfItsCard", [](GamePanel& p) { Shift(p.topRect, "txtScore", 0, 40); },
                  "label txtScore \"Счёт\" leaves its card topRect"},
        Misplaced{"TextOffTheScreen",
                  [](GamePanel& p) {
                      Shift(p.topRect, "txtScore", 0, 400);
                      // Off its card, the caption answers to the screen.
                      p.topRect->GetComponent<engine::Image>()->sprite = app::ui::RectSprite();
                  },
                  "label txtScore \"Счёт\" leaves the screen"},
        Misplaced{"SmallControl",
                  [](GamePanel& p) {
                      p.removeGo->sizeDelta = {80, 80};
                  },
                  "control txtRemoveBtn is 80.0 units across (needs 88.0)"}),
    [](const testing::TestParamInfo<Misplaced>& info) { return info.param.name; });

}  // namespace
