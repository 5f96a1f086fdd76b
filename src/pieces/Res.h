#pragma once
// The game's fixed names and colours: piece templates, the text table, the screenshot file, the
// sound effects and the colour of each dot level.

#include <array>

#include "engine/Math.h"

class Res {
public:
    static constexpr const char* GAME_DOT = "prefabs/dot";
    static constexpr const char* GAME_LINE = "prefabs/line";
    static constexpr const char* DATA_LOCALIZATION = "binaryData/localization";
    static constexpr const char* SNAPSHOT_FILE = "share.png";

    static constexpr const char* SFX_BTN = "btn";
    static constexpr const char* SFX_LEVEL_COMPLETE = "levelcomplete";
    static constexpr const char* SFX_CAMERA = "camera";
    static constexpr const char* SFX_SCORE = "sfx_score";
    static constexpr const char* SFX_DOT_HEAD = "p";
    static constexpr const char* SFX_NEW_LEVEL = "newlevel";
    static constexpr const char* SFX_PAGE_FLIP = "pageflip";
    static constexpr const char* SFX_PAGE_FLIP_MORE = "pageflip_more";

    // One colour per level, repeating every 15 levels; each component is an 8-bit value / 255.
    static constexpr std::array<engine::Color, 15> LevelColor = {
        engine::Color::FromBytes(211, 80, 88),   engine::Color::FromBytes(245, 176, 55),
        engine::Color::FromBytes(49, 161, 207),  engine::Color::FromBytes(151, 179, 69),
        engine::Color::FromBytes(176, 119, 100), engine::Color::FromBytes(117, 196, 175),
        engine::Color::FromBytes(120, 100, 172), engine::Color::FromBytes(198, 33, 39),
        engine::Color::FromBytes(246, 142, 47),  engine::Color::FromBytes(20, 100, 169),
        engine::Color::FromBytes(9, 115, 119),   engine::Color::FromBytes(108, 55, 37),
        engine::Color::FromBytes(41, 63, 101),   engine::Color::FromBytes(84, 33, 131),
        engine::Color::FromBytes(0, 0, 0),
    };

    // The colour of a level (levels are never negative in play).
    static constexpr engine::Color ColorOf(int level) {
        return LevelColor[static_cast<size_t>(level) % LevelColor.size()];
    }
};
