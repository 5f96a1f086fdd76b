// The dump's geometry is what browser tests touch: a press at a control's listed point must do
// what `click` does, and the cells must lie on the screen in the order of the levels.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "services/GameUser.h"
#include "support/GameWorld.h"

namespace {

std::unique_ptr<test::GameWorld> StartedGame() {
    auto w = std::make_unique<test::GameWorld>(test::WorldConfig{});
    GameUser::Instance().guideStep = 4;
    w->Run("frames 30\nclick MenuPanel.OnStart\nframes 1\n");
    return w;
}

TEST(DumpGeometry, ControlsAndCellsAreWhereTheCommandsPress) {
    nlohmann::json clicked;
    nlohmann::json tips;
    {
        auto w = StartedGame();
        // Just filled, the dots still fall and the board takes no drag; then they rest.
        bool settling = false;
        for (int frame = 0; frame < 90 && !settling; ++frame) {
            w->Run("frames 1\n");
            settling = w->Dump()["settling"];
        }
        EXPECT_TRUE(settling);
        w->Run("seconds 1.5\n");
        nlohmann::json d = w->Dump();
        EXPECT_EQ(d["settling"], false);
        int sw = d["screen"]["w"];
        int sh = d["screen"]["h"];
        ASSERT_GT(sw, 0);
        ASSERT_GT(sh, 0);
        int cols = d["board"]["cols"];
        int rows = d["board"]["rows"];
        ASSERT_EQ(d["cells"].size(), static_cast<size_t>(cols * rows));
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rows; ++r) {
                const auto& p = d["cells"][c * rows + r];
                EXPECT_GT(p[0].get<float>(), 0);
                EXPECT_LT(p[0].get<float>(), sw);
                EXPECT_GT(p[1].get<float>(), 0);
                EXPECT_LT(p[1].get<float>(), sh);
                // One column of the levels is one column on the screen.
                EXPECT_FLOAT_EQ(p[0].get<float>(), d["cells"][c * rows][0].get<float>());
            }
        }
        for (const auto& c : d["controls"]) {
            if (c["action"] == "GamePanel.OnTips") {
                tips = c;
            }
        }
        ASSERT_FALSE(tips.is_null()) << d["controls"].dump();
        w->Run("click GamePanel.OnTips\nframes 2\n");
        clicked = w->Dump();
    }
    auto w = StartedGame();
    w->Run("seconds 1.5\n");
    std::string x = std::to_string(tips["x"].get<float>());
    std::string y = std::to_string(tips["y"].get<float>());
    w->Run("down-at " + x + " " + y + "\nup-at " + x + " " + y + "\nframes 2\n");
    nlohmann::json pressed = w->Dump();
    EXPECT_EQ(pressed["labels"], clicked["labels"]);
    EXPECT_EQ(pressed["controls"], clicked["controls"]);
}

}  // namespace
