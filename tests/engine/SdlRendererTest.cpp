// The software back end's shortcuts draw what the plain texture copy draws: large rectangles
// and rounded rectangles are filled (their corners copied from the texture), opaque or fading;
// a picture read back from the picture cache into a texture draws what its rasterising drew.
// The fonts load for the first label without being asked for ahead; bold text is drawn with a
// bold face where there is one, and dense scripts are not smeared by a synthesised one.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"
#include "engine/sdl/ShapeRaster.h"

namespace {

using engine::Sprite;
using engine::sdl::SurfacePtr;

constexpr int kSize = 400;
constexpr uint32_t kClear = 0x1B1E2B;

// The largest difference of any colour channel between two frames of the same size.
int MaxDifference(const SDL_Surface& a, const SDL_Surface& b) {
    SurfacePtr ca(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&a), SDL_PIXELFORMAT_ARGB8888, 0));
    SurfacePtr cb(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&b), SDL_PIXELFORMAT_ARGB8888, 0));
    int worst = 0;
    for (int y = 0; y < ca->h; ++y) {
        auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ca->pixels) +
                                                     y * ca->pitch);
        auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(cb->pixels) +
                                                     y * cb->pitch);
        for (int x = 0; x < ca->w; ++x) {
            for (int shift : {0, 8, 16}) {
                int d = std::abs(static_cast<int>((ra[x] >> shift) & 0xFF) -
                                 static_cast<int>((rb[x] >> shift) & 0xFF));
                worst = std::max(worst, d);
            }
        }
    }
    return worst;
}

TEST(SdlRenderer, FilledShapesMatchTheirTextures) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    engine::Log log;
    engine::Resources resources;
    struct Case {
        const char* what;
        Sprite::Kind kind;
        float param;
        int w, h;
        float alpha;
    };
    const Case cases[] = {
        {"card", Sprite::Kind::RoundedRect, 0.08f, 310, 250, 1.0f},
        {"card fading", Sprite::Kind::RoundedRect, 0.08f, 310, 250, 0.5f},
        {"pill", Sprite::Kind::RoundedRect, 0.5f, 230, 52, 1.0f},
        {"pill fading", Sprite::Kind::RoundedRect, 0.5f, 230, 52, 0.3f},
        {"dim", Sprite::Kind::Rect, 0, 400, 400, 0.62f},
        {"panel", Sprite::Kind::Rect, 0, 300, 120, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = engine::sdl::SdlRenderer::Offscreen(kSize, kSize, log, resources);
        ASSERT_TRUE(r);
        engine::Image image;
        image.sprite = Sprite::Shape(c.kind, c.param);
        image.color = engine::Color::FromHex(0xF2E8D5);
        engine::Quad quad;
        quad.center = {kSize * 0.5f, kSize * 0.5f + 3};
        quad.size = {static_cast<float>(c.w), static_cast<float>(c.h)};
        quad.alpha = c.alpha;
        r->Begin(engine::Color::FromHex(kClear));
        r->DrawImage(image, quad);
        SurfacePtr drawn = r->ReadFrame();
        ASSERT_TRUE(drawn);

        // The plain way: the shape's own picture blended over the cleared frame.
        SurfacePtr expected(
            SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(expected.get(), nullptr, 0xFF000000u | kClear);
        SurfacePtr shape =
            engine::sdl::RasterShape(c.kind, c.w, c.h, c.param, 0xFF000000u | 0xF2E8D5);
        SDL_SetSurfaceAlphaMod(shape.get(), static_cast<Uint8>(c.alpha * 255.0f + 0.5f));
        SDL_Rect at{kSize / 2 - c.w / 2, kSize / 2 + 3 - c.h / 2, c.w, c.h};
        SDL_BlitSurface(shape.get(), nullptr, expected.get(), &at);

        EXPECT_LE(MaxDifference(*drawn, *expected), c.alpha < 1 ? 2 : 0);
    }
}

// A picture is rasterised once for sizes within a hundredth of each other (the backdrop's
// copies beside the middle one are a few pixels wider); a size further off is a picture of its
// own, and so is another tint.
TEST(SdlRenderer, NearlyTheSamePictureSizeReusesThePicture) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    engine::Log log;
    engine::Resources resources;
    resources.SetAssetRoots({MERROW_SOURCE_ASSETS});
    struct Case {
        const char* what;
        float w, h;
        uint32_t rgb;
        bool made;
    };
    const Case cases[] = {
        {"four pixels wider", 484, 300, 0xFFFFFF, false},
        {"as much narrower, a little shorter", 476, 298, 0xFFFFFF, false},
        {"a twentieth wider", 504, 300, 0xFFFFFF, true},
        {"a twentieth shorter", 480, 285, 0xFFFFFF, true},
        {"the same size, another tint", 480, 300, 0xF4FBFF, true},
    };
    engine::SpritePtr sprite = Sprite::Svg("themes/theme0.svg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = engine::sdl::SdlRenderer::Offscreen(kSize, kSize, log, resources);
        ASSERT_TRUE(r);
        auto draw = [&](float w, float h, uint32_t rgb) {
            engine::Image image;
            image.sprite = sprite;
            image.color = engine::Color::FromHex(rgb);
            engine::Quad quad;
            quad.center = {kSize * 0.5f, kSize * 0.5f};
            quad.size = {w, h};
            r->Begin(engine::Color::FromHex(kClear));
            r->DrawImage(image, quad);
            r->End();
        };
        draw(480, 300, 0xFFFFFF);
        ASSERT_EQ(r->TexturesMade(), 1);
        draw(c.w, c.h, c.rgb);
        EXPECT_EQ(r->TexturesMade(), c.made ? 2 : 1);
    }
}

// A theme's background drawn by a renderer with the picture cache in `folder`.
SurfacePtr DrawBackground(const std::string& folder, int* texturesMade = nullptr) {
    engine::Log log;
    engine::Resources resources;
    resources.SetAssetRoots({MERROW_SOURCE_ASSETS});
    auto r = engine::sdl::SdlRenderer::Offscreen(kSize, kSize, log, resources);
    if (!r) {
        return nullptr;
    }
    r->SetPictureCache(engine::sdl::PictureCache(folder));
    engine::Image image;
    image.sprite = Sprite::Svg("themes/theme1.svg");
    image.preserveAspect = false;
    image.color = engine::Color::FromHex(0xF4FBFF);
    engine::Quad quad;
    quad.center = {kSize * 0.5f, kSize * 0.5f};
    quad.size = {static_cast<float>(kSize), static_cast<float>(kSize)};
    r->Begin(engine::Color::FromHex(kClear));
    r->DrawImage(image, quad);
    if (texturesMade) {
        *texturesMade = static_cast<int>(r->TexturesMade());
    }
    return r->ReadFrame();
}

TEST(SdlRenderer, APictureFromThePictureCacheDrawsAsRasterised) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("merrow-pictures-" + std::to_string(getpid()) +
                                                   "-" + std::to_string(std::random_device{}()));
    SurfacePtr rasterised = DrawBackground(folder.string());
    ASSERT_TRUE(rasterised);
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(folder)) {
        entries.push_back(e.path());
    }
    ASSERT_EQ(entries.size(), 1u) << "the first drawing keeps its picture";

    int made = 0;
    SurfacePtr kept = DrawBackground(folder.string(), &made);
    ASSERT_TRUE(kept);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(MaxDifference(*kept, *rasterised), 0) << "read back from the cache";

    // An entry cut short is no picture: it is rasterised again, and drawn the same.
    fs::resize_file(entries[0], fs::file_size(entries[0]) / 2);
    SurfacePtr again = DrawBackground(folder.string());
    ASSERT_TRUE(again);
    EXPECT_EQ(MaxDifference(*again, *rasterised), 0) << "from an entry cut short";

    std::error_code ec;
    fs::remove_all(folder, ec);
}

// The work of a picture is bounded: a file past the size limit is not read (and said once);
// the same picture within it is drawn.
TEST(SdlRenderer, APictureFileTooLargeIsNotRead) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("merrow-huge-" + std::to_string(getpid()) + "-" +
                                                 std::to_string(std::random_device{}()));
    fs::create_directories(root / "themes");
    std::string theme;
    {
        std::ifstream in(std::string(MERROW_SOURCE_ASSETS) + "/themes/theme1.svg");
        theme.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The same picture with a comment that makes its file larger than the limit.
    std::string padding =
        "<!--" + std::string(engine::sdl::SdlRenderer::kMaxPictureBytes, ' ') + "-->";
    std::ofstream(root / "themes/padded.svg")
        << theme.substr(0, theme.rfind("</svg>")) << padding << "</svg>\n";

    engine::Log log;
    std::vector<std::string> said;
    log.SetSink([&](std::string_view line) { said.emplace_back(line); });
    engine::Resources resources;
    resources.SetAssetRoots({root.string(), MERROW_SOURCE_ASSETS});
    struct Case {
        const char* path;
        bool drawn;
    };
    const Case cases[] = {
        {"themes/padded.svg", false},
        {"themes/theme1.svg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        said.clear();
        auto r = engine::sdl::SdlRenderer::Offscreen(kSize, kSize, log, resources);
        ASSERT_TRUE(r);
        engine::Image image;
        image.sprite = Sprite::Svg(c.path);
        image.preserveAspect = false;
        engine::Quad quad;
        quad.center = {kSize * 0.5f, kSize * 0.5f};
        quad.size = {static_cast<float>(kSize), static_cast<float>(kSize)};
        r->Begin(engine::Color::FromHex(kClear));
        r->DrawImage(image, quad);
        SurfacePtr frame = r->ReadFrame();
        ASSERT_TRUE(frame);
        uint32_t middle = 0;
        SDL_LockSurface(frame.get());
        SDL_PixelFormat* f = frame->format;
        uint32_t px = *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                   (kSize / 2) * frame->pitch + (kSize / 2) * 4);
        uint8_t rr, gg, bb;
        SDL_GetRGB(px, f, &rr, &gg, &bb);
        SDL_UnlockSurface(frame.get());
        middle = (uint32_t{rr} << 16) | (uint32_t{gg} << 8) | bb;
        EXPECT_EQ(middle != kClear, c.drawn) << std::hex << middle;
        ASSERT_EQ(said.size(), c.drawn ? 0u : 1u);
        if (!c.drawn) {
            EXPECT_NE(said[0].find("is larger than 4 MiB"), std::string::npos) << said[0];
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST(SdlRenderer, TheFirstLabelLoadsTheFontsItself) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    engine::Log log;
    // Nobody asked for the fonts ahead (a window's renderer does so only after its first
    // frame): the first label still finds its font.
    engine::sdl::FontLibrary fonts(log);
    TTF_Font* font = fonts.Get("Merrow", 32, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fonts.MissingGlyphs("Merrow", false), 0);
    engine::sdl::FontLibrary ahead(log);
    ahead.LoadAhead();
    EXPECT_NE(ahead.Get("Merrow", 32, true), nullptr);
}

// The ink of a text drawn in one font: the sum of its pixels' coverage.
double Ink(TTF_Font* font, const char* text) {
    SDL_Color white{255, 255, 255, 255};
    SurfacePtr s(TTF_RenderUTF8_Blended(font, text, white));
    if (!s) {
        return 0;
    }
    SurfacePtr argb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    double sum = 0;
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                      y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            sum += static_cast<double>(row[x] >> 24) / 255.0;
        }
    }
    return sum;
}

TEST(SdlRenderer, BoldIsABoldFaceOrStaysLightForDenseScripts) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    engine::Log log;
    struct Case {
        const char* hint;
        const char* text;
        double minRatio;  // bold ink over regular ink
        double maxRatio;
    };
    // Latin has its bold face installed; the CJK font of these machines has none, and the
    // emboldening SDL_ttf would add fills the strokes of a dense character into each other:
    // the font stays regular, and the renderer emboldens it lightly (below).
    for (const Case& c : {Case{"", "Merrow", 1.15, 2.0}, Case{"zh-tw", "繼續", 0.95, 1.05},
                          Case{"ja", "つづける", 0.95, 1.05}}) {
        SCOPED_TRACE(c.text);
        engine::sdl::FontLibrary fonts(log);
        fonts.SetLanguageHint(c.hint);
        TTF_Font* regular = fonts.Get(c.text, 48, false);
        ASSERT_NE(regular, nullptr);
        double regularInk = Ink(regular, c.text);
        TTF_Font* bold = fonts.Get(c.text, 48, true);
        ASSERT_NE(bold, nullptr);
        double ratio = Ink(bold, c.text) / regularInk;
        EXPECT_GE(ratio, c.minRatio);
        EXPECT_LE(ratio, c.maxRatio);
        if (std::string(c.hint).empty()) {
            EXPECT_NE(std::string(TTF_FontFaceStyleName(bold)).find("Bold"), std::string::npos);
        }
    }
}

// The ink of a white label drawn on the cleared frame.
double LabelInk(engine::sdl::SdlRenderer& r, const char* text, float size, bool bold) {
    engine::Label label;
    label.SetText(text);
    label.fontSize = size;
    label.minFontSize = size;
    label.bold = bold;
    label.color = engine::Color::White();
    engine::Quad quad;
    quad.center = {kSize * 0.5f, kSize * 0.5f};
    quad.size = {kSize, kSize * 0.5f};
    r.Begin(engine::Color::FromHex(0x000000));
    r.DrawLabel(label, quad, 1);
    SurfacePtr drawn = r.ReadFrame();
    SurfacePtr argb(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    double sum = 0;
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                      y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            sum += static_cast<double>((row[x] >> 8) & 0xFF) / 255.0;
        }
    }
    return sum;
}

// Bold Chinese and Japanese without a bold face: a little heavier than regular, far from the
// blot of SDL_ttf's emboldening (which adds about 60 % ink to these characters).
TEST(SdlRenderer, BoldCjkWithoutABoldFaceIsLightlyEmboldened) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    engine::Log log;
    engine::Resources resources;
    struct Case {
        const char* hint;
        const char* text;
        float size;
    };
    for (const Case& c : {Case{"zh-tw", "繼續", 64}, Case{"zh-tw", "圓點拖動合併", 27},
                          Case{"ja", "つづける", 46}}) {
        SCOPED_TRACE(c.text);
        auto r = engine::sdl::SdlRenderer::Offscreen(kSize, kSize, log, resources);
        ASSERT_TRUE(r);
        r->Fonts().SetLanguageHint(c.hint);
        double ratio = LabelInk(*r, c.text, c.size, true) / LabelInk(*r, c.text, c.size, false);
        EXPECT_GE(ratio, 1.08);
        EXPECT_LE(ratio, 1.4);
    }
}

}  // namespace
