// The game as a player installs it: `cmake --install` into a fresh prefix, and the Debian package
// unpacked into a folder of its own. Each copy must run from where it lies (its data found from
// the program's own place, never from the build folder), show its menu, and carry a desktop
// entry, icons and metadata that the desktop's validators accept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "Process.h"
#include "Shot.h"
#include "TestFolders.h"
#include "WindowLayout.h"

namespace {

namespace fs = std::filesystem;
using e2e::Millis;
using e2e::Region;
using e2e::RunTool;
using e2e::Shot;
using e2e::ToolResult;

constexpr const char* kAppId = "com.tarn.merrow";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Said(const ToolResult& r) {
    return "exit " + std::to_string(r.exitCode) + "\n" + r.out + r.err;
}

class Install : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.Make(MERROW_BUILD_DIR, "merrow-install"));
        artifacts_ = folders_.Artifacts();
        root_ = folders_.Scratch();
    }

    void TearDown() override { folders_.Finish(HasFailure()); }

    // Runs a program found on PATH (or given by its path) to its end.
    ToolResult Run(std::vector<std::string> argv, Millis timeout = Millis(120000)) {
        std::string program = e2e::FindProgram(argv[0]);
        if (program.empty()) {
            ADD_FAILURE() << "cannot run the install tests, missing: " << argv[0];
            return {};
        }
        argv[0] = program;
        // HOME elsewhere, so that nothing the game writes for the user lands in the real one.
        return RunTool(argv, {"HOME=" + (root_ / "home").string()}, timeout);
    }

    // Runs the installed program under `prefix` headless and checks what it shows and says.
    void ExpectRunsFrom(const fs::path& prefix, const std::string& name) {
        fs::path program = prefix / "bin" / "merrow";
        ToolResult version = Run({program.string(), "--version"});
        EXPECT_EQ(version.exitCode, 0) << Said(version);
        EXPECT_EQ(version.out, std::string("merrow ") + build::kVersion + "\n");

        std::string shotPath = (artifacts_ / (name + "-menu.png")).string();
        ToolResult run = Run({program.string(), "--headless", "--frames", "30", "--screenshot",
                              shotPath, "--data-dir", (root_ / (name + "-data")).string(),
                              "--clock", "2026-06-01T10:00:00", "--lang", "en_US"});
        ASSERT_EQ(run.exitCode, 0) << Said(run);
        // A missing picture, text or sound folder is said on stderr, one "merrow:" line each.
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_NE(line.rfind("merrow: ", 0), 0u) << name << ": " << line;
        }

        Shot shot;
        std::string error;
        ASSERT_TRUE(shot.Load(shotPath, error)) << error;
        EXPECT_TRUE(e2e::Near(shot.Mean(e2e::kPlayButton), e2e::kPrimary))
            << "no Play button in " << shotPath << ": "
            << e2e::Describe(shot.Mean(e2e::kPlayButton));
        // The logo's coloured dots above the title: a picture read from the installed data.
        Region logo = {170, 140, 200, 190};
        EXPECT_GT(shot.Count(logo, [](const e2e::Rgb& c) { return c.Vividness() > 80; }), 10000)
            << "no logo in " << shotPath;
    }

    // The files a desktop reads, and the validators' word on them.
    void ExpectDesktopFiles(const fs::path& share) {
        fs::path desktop = share / "applications" / (std::string(kAppId) + ".desktop");
        fs::path metainfo = share / "metainfo" / (std::string(kAppId) + ".metainfo.xml");
        ToolResult entry = Run({"desktop-file-validate", desktop.string()});
        EXPECT_EQ(entry.exitCode, 0) << Said(entry);
        EXPECT_TRUE(entry.out.empty() && entry.err.empty()) << Said(entry);
        ToolResult meta = Run({"appstreamcli", "validate", "--no-net", metainfo.string()});
        EXPECT_EQ(meta.exitCode, 0) << Said(meta);

        // The tagline in every language of the text table.
        std::string text = ReadFile(desktop);
        for (const char* locale :
             {"fr", "de", "it", "es", "pt", "ja", "ko", "zh_CN", "zh_TW", "ru", "id"}) {
            EXPECT_NE(text.find(std::string("\nComment[") + locale + "]="), std::string::npos)
                << locale;
        }
        EXPECT_NE(text.find("\nIcon=" + std::string(kAppId) + "\n"), std::string::npos) << text;

        fs::path icons = share / "icons" / "hicolor";
        EXPECT_TRUE(
            fs::is_regular_file(icons / "scalable" / "apps" / (std::string(kAppId) + ".svg")));
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
            std::string folder = std::to_string(size) + "x" + std::to_string(size);
            fs::path png = icons / folder / "apps" / (std::string(kAppId) + ".png");
            Shot icon;
            std::string error;
            ASSERT_TRUE(icon.Load(png.string(), error)) << error;
            EXPECT_EQ(icon.Width(), size) << png;
            EXPECT_EQ(icon.Height(), size) << png;
            // The logo's coloured dots cover about two fifths of the square.
            int vivid = icon.Count({0, 0, size, size},
                                   [](const e2e::Rgb& c) { return c.Vividness() > 80; });
            EXPECT_GT(vivid, size * size / 4) << png;
        }
    }

    e2e::TestFolders folders_;
    fs::path root_;
    fs::path artifacts_;
};

TEST_F(Install, AnInstalledPrefixRunsOnItsOwn) {
    fs::path prefix = root_ / "prefix";
    ToolResult install =
        Run({MERROW_CMAKE, "--install", MERROW_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << Said(install);

    // The game alone: the tools for designers and testers stay in the build.
    std::vector<std::string> programs;
    for (const auto& f : fs::directory_iterator(prefix / "bin")) {
        programs.push_back(f.path().filename().string());
    }
    EXPECT_EQ(programs, std::vector<std::string>{"merrow"});
    ExpectRunsFrom(prefix, "prefix");
    ExpectDesktopFiles(prefix / "share");

    // The installed copy reads its own data only: a picture taken from it is missing, although
    // the source tree still holds it.
    ASSERT_TRUE(fs::remove(prefix / "share" / "merrow" / "icons" / "logo.svg"));
    ToolResult run = Run({(prefix / "bin" / "merrow").string(), "--headless", "--frames", "30",
                          "--screenshot", (root_ / "no-logo.png").string(), "--data-dir",
                          (root_ / "no-logo-data").string(), "--clock", "2026-06-01T10:00:00"});
    EXPECT_EQ(run.exitCode, 0) << Said(run);
    EXPECT_NE(run.err.find("merrow: missing picture icons/logo.svg"), std::string::npos)
        << Said(run);

    // Without its text table it says what is missing and still reads nothing of the build's.
    fs::path table = prefix / "share" / "merrow" / "binaryData" / "localization";
    ASSERT_TRUE(fs::remove(table));
    run = Run({(prefix / "bin" / "merrow").string(), "--headless", "--frames", "30", "--data-dir",
               (root_ / "no-table-data").string()});
    EXPECT_EQ(run.exitCode, 0) << Said(run);
    EXPECT_NE(
        run.err.find("merrow: The game's data is incomplete (" + table.string() + " is missing)"),
        std::string::npos)
        << Said(run);
    EXPECT_NE(run.err.find("merrow: missing text resource"), std::string::npos) << Said(run);
    EXPECT_EQ(run.err.find(MERROW_SOURCE_ASSETS), std::string::npos) << Said(run);
}

TEST_F(Install, TheDebianPackageUnpackedRunsOnItsOwn) {
    fs::path packages = root_ / "packages";
    ToolResult pack =
        Run({MERROW_CPACK, "--config", (fs::path(MERROW_BUILD_DIR) / "CPackConfig.cmake").string(),
             "-G", "DEB", "-B", packages.string()});
    ASSERT_EQ(pack.exitCode, 0) << Said(pack);
    fs::path deb;
    for (const auto& f : fs::directory_iterator(packages)) {
        if (f.path().extension() == ".deb") {
            deb = f.path();
        }
    }
    ASSERT_FALSE(deb.empty()) << Said(pack);
    EXPECT_EQ(deb.filename().string().rfind(std::string("merrow_") + build::kVersion + "_", 0), 0u)
        << deb;

    ToolResult fields = Run({"dpkg-deb", "-f", deb.string(), "Version", "Depends"});
    ASSERT_EQ(fields.exitCode, 0) << Said(fields);
    EXPECT_NE(fields.out.find(std::string("Version: ") + build::kVersion + "\n"), std::string::npos)
        << fields.out;
    // Libraries as the linker found them, and the fonts the game looks up by name.
    for (const char* dependency :
         {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-image-2.0-0",
          "libsqlite3-0", "fonts-dejavu-core", "fonts-wqy-microhei"}) {
        EXPECT_NE(fields.out.find(dependency), std::string::npos) << fields.out;
    }

    fs::path unpacked = root_ / "unpacked";
    ToolResult unpack = Run({"dpkg-deb", "-x", deb.string(), unpacked.string()});
    ASSERT_EQ(unpack.exitCode, 0) << Said(unpack);
    ExpectRunsFrom(unpacked / "usr", "package");
    ExpectDesktopFiles(unpacked / "usr" / "share");
}

}  // namespace
