// Paths answers the engine's file-system questions in std::filesystem's place: its joins and
// names must be std::filesystem's, and its answers about files and folders the same.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/File.h"
#include "engine/Paths.h"

namespace fs = std::filesystem;

namespace {

TEST(Paths, JoinsAndNamesAsStdFilesystem) {
    // Every base meets every part, 66 pairs. A base ending in a slash gets no second one, an empty
    // base leaves the part alone, and an absolute part replaces the base: "/usr/share/merrow" with
    // "/abs/x" is "/abs/x".
    const char* bases[] = {"", "/", "/usr/share/merrow", "assets/", "a//", "."};
    const char* parts[] = {"",          "pictures/dot.svg", "/abs/x", "music/", "p1.wav",
                           ".hidden",   "x.tar.gz",         "name.",  "..",     ".",
                           "dir.d/file"};
    for (const char* base : bases) {
        for (const char* part : parts) {
            std::string joined = engine::Paths::Join(base, part);
            EXPECT_EQ(joined, (fs::path(base) / part).string()) << base << " / " << part;
            // Only the last name counts, and a leading dot starts no extension: "x.tar.gz" has
            // ".gz", "name." has ".", and ".hidden", ".." and "dir.d/file" have none.
            EXPECT_EQ(std::string(engine::Paths::Extension(joined)),
                      fs::path(joined).extension().string())
                << joined;
            // The stem is what the extension leaves: "x.tar" for "x.tar.gz", the whole of
            // ".hidden".
            EXPECT_EQ(std::string(engine::Paths::Stem(joined)), fs::path(joined).stem().string())
                << joined;
        }
    }
}

TEST(Paths, TellsFilesFromFoldersAndListsThem) {
    // The process id keeps runs side by side apart; the removal clears what an earlier run with
    // the same id may have left.
    fs::path root = fs::temp_directory_path() / ("merrow-paths-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string deep = (root / "a" / "b" / "c").string();
    engine::Paths::MakeFolders(deep);
    engine::Paths::MakeFolders(deep);  // already there: nothing to do
    ASSERT_TRUE(fs::is_directory(deep));
    std::string file = (root / "a" / "clip.wav").string();
    ASSERT_TRUE(engine::File(file, "wb").Write("RIFF"));
    fs::create_symlink(file, root / "a" / "link.wav");
    fs::create_symlink(root / "nowhere", root / "a" / "dangling.wav");

    // Links are followed: one to a file counts as a file, and one to nothing is neither file nor
    // folder, like a missing or empty path.
    struct Case {
        std::string path;
        bool file, folder;
    } cases[] = {{file, true, false},
                 {(root / "a" / "link.wav").string(), true, false},
                 {(root / "a" / "dangling.wav").string(), false, false},
                 {(root / "a").string(), false, true},
                 {(root / "missing").string(), false, false},
                 {"", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Paths::IsFile(c.path), c.file) << c.path;
        EXPECT_EQ(engine::Paths::IsFolder(c.path), c.folder) << c.path;
    }

    // Sorted because a folder's listing comes in no set order. The names are bare and one level
    // deep, so "c" is not among them, and the dangling link is listed although IsFile denies it.
    std::vector<std::string> names = engine::Paths::Names((root / "a").string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "clip.wav", "dangling.wav", "link.wav"}));
    EXPECT_TRUE(engine::Paths::Names((root / "missing").string()).empty());
    // Asked of a file instead of a folder, the listing is empty, the same as for a missing path.
    EXPECT_TRUE(engine::Paths::Names(file).empty());
    fs::remove_all(root);
}

}  // namespace
