// Every screen in every language, window size and theme. The checks run over the whole matrix
// without writing pictures; one test writes the pictures to build/screens/<language>/ at the
// top of the source tree, with one contact sheet per language (build/screens/<language>.png),
// for people to look at.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "ScreenChecks.h"
#include "ScreenTour.h"
#include "screens/Themes.h"

namespace {

using test::ScreenVariant;

std::string ScreensDir() {
    return (std::filesystem::path(MERROW_SOURCE_ASSETS).parent_path() / "build" / "screens")
        .string();
}

std::string VariantName(const ScreenVariant& v, const std::string& screen) {
    return std::to_string(v.width) + "x" + std::to_string(v.height) + "-theme" +
           std::to_string(v.theme) + "-" + screen;
}

// Every screen of one language in every window size and theme: a world per size walks the
// screens, and each screen is visited in every theme before the walk goes on.
void VisitEveryScreen(
    const ScreenVariant& lang,
    const std::function<void(test::GameWorld&, const ScreenVariant&, const std::string&)>& visit) {
    for (const test::WindowSize& size : test::kWindowSizes) {
        ScreenVariant v = lang;
        v.width = size.width;
        v.height = size.height;
        test::GameWorld w({.platform = size.platform,
                           .language = v.language,
                           .width = v.width,
                           .height = v.height});
        test::TourScreens(w, [&](const std::string& screen) {
            for (v.theme = 0; v.theme < kThemeCount; ++v.theme) {
                test::WearTheme(v.theme);
                visit(w, v, screen);
            }
            test::WearTheme(0);
        });
    }
}

class ScreenLayout : public testing::TestWithParam<ScreenVariant> {};

TEST_P(ScreenLayout, NoOverlapReadableTranslatedAndInContrast) {
    std::vector<std::string> faults;
    VisitEveryScreen(GetParam(),
                     [&](test::GameWorld& w, const ScreenVariant& v, const std::string& screen) {
                         test::CheckScreen(w, v.folder + " " + VariantName(v, screen), faults);
                     });
    std::string all;
    for (size_t i = 0; i < faults.size() && i < 4000; ++i) {
        all += faults[i] + "\n";
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first ones:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenLayout, testing::ValuesIn(test::Languages()),
                         [](const testing::TestParamInfo<ScreenVariant>& info) {
                             return info.param.folder;
                         });

// The rows written through libpng, in functions of their own: libpng reports an error by a
// long jump back to the setjmp, and a local changed after it would be lost (GCC's -Wclobbered).
void WritePngRows(png_structp png, png_infop info, FILE* f, const std::vector<uint32_t>& argb,
                  int width, int height) {
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = argb[static_cast<size_t>(y) * width + x];
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

bool EncodePng(png_structp png, png_infop info, FILE* f, const std::vector<uint32_t>& argb,
               int width, int height) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    WritePngRows(png, info, f, argb, width, height);
    return true;
}

// The frame as a PNG, compressed lightly: two thousand pictures are written in one test, and
// the default compression would take most of its time.
bool WriteFrame(test::GameWorld& w, const std::string& path) {
    w.Game().DrawNow();
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    if (!w.Game().Renderer().ReadPixels(argb, width, height)) {
        return false;
    }
    // Read again after libpng's longjmp, so kept out of a register.
    FILE* volatile f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && EncodePng(png, info, f, argb, width, height);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ok;
}

// Writes one language's pictures and its contact sheet; false when something is missing.
bool WriteLanguage(const ScreenVariant& lang) {
    std::string dir = ScreensDir() + "/" + lang.folder;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The sheet has a row for each window size and theme and a column for each screen.
    std::map<std::string, std::string> byName;
    VisitEveryScreen(lang,
                     [&](test::GameWorld& w, const ScreenVariant& v, const std::string& screen) {
                         std::string path = dir + "/" + VariantName(v, screen) + ".png";
                         WriteFrame(w, path);
                         byName[VariantName(v, screen)] = path;
                     });
    std::vector<std::string> files;
    for (const test::WindowSize& size : test::kWindowSizes) {
        for (int theme = 0; theme < kThemeCount; ++theme) {
            ScreenVariant v = lang;
            v.width = size.width;
            v.height = size.height;
            v.theme = theme;
            for (const std::string& screen : test::ScreenNames()) {
                files.push_back(byName[VariantName(v, screen)]);
            }
        }
    }
    for (const std::string& f : files) {
        if (!std::filesystem::exists(f) || std::filesystem::file_size(f) < 10000) {
            return false;
        }
    }
    // One row per window size and theme, one column per screen.
    std::string sheet = ScreensDir() + "/" + lang.folder + ".png";
    std::string cmd =
        "montage -limit thread 1 -filter Box -background '#303030' -font DejaVu-Sans "
        "-geometry 200x200+3+3 -tile " +
        std::to_string(test::ScreenNames().size()) + "x -title '" + lang.folder + "'";
    for (const std::string& f : files) {
        cmd += " '" + f + "[200x200]'";
    }
    cmd += " '" + sheet + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0 && std::filesystem::exists(sheet);
}

// MERROW_SCREEN_LANGUAGES="fr,ja" writes only those languages' pictures (a quicker look).
std::vector<ScreenVariant> Chosen() {
    const char* only = std::getenv("MERROW_SCREEN_LANGUAGES");
    std::vector<ScreenVariant> out;
    for (const ScreenVariant& v : test::Languages()) {
        if (!only ||
            ("," + std::string(only) + ",").find("," + v.folder + ",") != std::string::npos) {
            out.push_back(v);
        }
    }
    return out;
}

TEST(Screenshots, EveryScreenInEveryLanguageSizeAndTheme) {
    ASSERT_EQ(std::system("command -v montage >/dev/null"), 0)
        << "ImageMagick's montage is missing";
    // The languages are shared between two worker processes (the game's singletons are per
    // process), so the pictures take about half the time on two cores.
    constexpr int kWorkers = 2;
    std::vector<pid_t> workers;
    for (int k = 0; k < kWorkers; ++k) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            const auto langs = Chosen();
            for (size_t i = static_cast<size_t>(k); i < langs.size(); i += kWorkers) {
                ok = WriteLanguage(langs[i]) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        workers.push_back(pid);
    }
    for (pid_t pid : workers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker failed";
    }
    for (const ScreenVariant& lang : Chosen()) {
        EXPECT_TRUE(std::filesystem::exists(ScreensDir() + "/" + lang.folder + ".png"))
            << lang.folder;
    }
}

}  // namespace
