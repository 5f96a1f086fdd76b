// Files in memory, as the browser build keeps its assets: a package's files read back exactly
// through a stdio stream, a later package takes the place of the files it names (the late
// pictures over their stand-ins), written files are kept, and a damaged package adds what is
// whole before the damage and says what is wrong, without taking anything else down.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/MemoryFiles.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The length of `index`, the index, then `bytes`.
std::string Indexed(const std::string& index, const std::string& bytes) {
    // The length goes in as four bytes, lowest first, whatever the machine's own byte order: an
    // index of 300 bytes (0x12C) starts with 2C 01 00 00. The last byte needs no mask, since only
    // eight bits are left after the shift.
    uint32_t n = static_cast<uint32_t>(index.size());
    std::string head = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF),
                        char(n >> 24)};
    return head + index + bytes;
}

// A package as the build packs one (cmake/WebData.py).
std::string Package(const Files& files) {
    // The index is a JSON list of paths and lengths, and the files' bytes follow in the same order
    // with nothing between them, so a file starts where the lengths before it add up to. Files /a
    // of 3 bytes and /b of 5 give [["/a",3],["/b",5]] and 8 bytes. Paths go in unescaped, so a
    // quote or a backslash in one would break the JSON.
    std::string index = "[";
    std::string bytes;
    for (const auto& [path, data] : files) {
        // The index is one character long only while it holds just the opening bracket, so the
        // first entry gets no comma.
        index +=
            (index.size() > 1 ? ",[\"" : "[\"") + path + "\"," + std::to_string(data.size()) + "]";
        bytes += data;
    }
    return Indexed(index + "]", bytes);
}

// Closing also flushes, which the writing tests rely on: they end the stream's scope before asking
// for the file's bytes. A unique_ptr does not call its deleter on null, so a failed open closes
// nothing.
struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<std::FILE, Closer>;

std::string ReadAll(std::FILE* f) {
    std::string out;
    // The chunk is small so that a file takes many reads: the 3014 bytes of kPicture come as 430
    // full chunks and a last one of 4.
    char chunk[7];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Appending by count keeps zero bytes, which a C string would end at.
        out.append(chunk, n);
    }
    return out;
}

// The explicit length of 14 keeps the zero byte, at offset 11, and the CR LF after it; without it
// the string would stop at the zero. A stream that ended text at a zero or changed line ends would
// be caught by this file.
const std::string kPicture = std::string("<svg a='1'>\0\r\n", 14) + std::string(3000, 'p');
// The order matters: the damage test picks entries by position and counts on the third being empty
// and the theme being last.
const Files kAssets = {{"/assets/binaryData/localization", "key|en\ntxtA|A\n"},
                       {"/assets/icons/logo.svg", kPicture},
                       {"/assets/icons/empty.svg", ""},
                       {"/assets/themes/theme1.svg", "<svg><!--merrow-late--></svg>\n"}};

TEST(MemoryFiles, APackagesFilesReadBackExactlyAndMakeTheirFolders) {
    engine::MemoryFiles files;
    std::string error;
    std::vector<std::string> paths = files.AddPackage(Package(kAssets), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(paths.size(), kAssets.size());
    for (const auto& [path, data] : kAssets) {
        EXPECT_TRUE(files.IsFile(path)) << path;
        EXPECT_EQ(files.Bytes(path), data) << path;
        Stream in(files.Open(path, "rb"));
        ASSERT_TRUE(in) << path;
        EXPECT_EQ(ReadAll(in.get()), data) << path;
    }

    // Offset 11 is just past the opening tag, so the next three bytes are the zero, CR and LF.
    Stream in(files.Open("/assets/icons/logo.svg", "rb"));
    ASSERT_EQ(fseeko(in.get(), 11, SEEK_SET), 0);
    char c[3];
    ASSERT_EQ(std::fread(c, 1, 3, in.get()), 3u);
    EXPECT_EQ(std::string(c, 3), std::string("\0\r\n", 3));
    ASSERT_EQ(fseeko(in.get(), 0, SEEK_END), 0);
    EXPECT_EQ(ftello(in.get()), static_cast<off_t>(kPicture.size()));
    EXPECT_EQ(std::fwrite("x", 1, 1, in.get()), 0u) << "a stream opened to read does not write";

    // Cleared first, so that ENOENT can only have been set by the failed open.
    errno = 0;
    EXPECT_EQ(files.Open("/assets/icons/none.svg", "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // A missing file reads as empty bytes, just as empty.svg does; only IsFile tells the two
    // apart.
    EXPECT_EQ(files.Bytes("/assets/icons/none.svg"), "");

    EXPECT_TRUE(files.IsFolder("/assets"));
    EXPECT_TRUE(files.IsFolder("/assets/icons/"));
    EXPECT_TRUE(files.IsFolder("/"));
    EXPECT_FALSE(files.IsFolder("/assets/icons/logo.svg"));
    EXPECT_FALSE(files.IsFolder("/asse")) << "a folder is a whole part of a path";
    EXPECT_FALSE(files.IsFile("/assets/icons"));
    // The package names files only, so these folders come from their paths. Only direct children
    // are listed, and in name order: empty.svg comes before logo.svg though it was packed after
    // it.
    EXPECT_EQ(files.Names("/assets"), (std::vector<std::string>{"binaryData", "icons", "themes"}));
    EXPECT_EQ(files.Names("/assets/icons"), (std::vector<std::string>{"empty.svg", "logo.svg"}));
    EXPECT_EQ(files.Names("/nowhere"), std::vector<std::string>());
}

TEST(MemoryFiles, ALaterPackageTakesThePlaceOfTheFilesItNames) {
    engine::MemoryFiles files;
    std::string error;
    files.AddPackage(Package(kAssets), error);
    const std::string theme = "<svg width='9'>" + std::string(5000, 't') + "</svg>";
    // The paths returned are those of this package alone, one here, not of all that is held. The
    // new theme is longer than the one it replaces, so a length kept from the old entry would
    // show.
    std::vector<std::string> placed =
        files.AddPackage(Package({{"/assets/themes/theme1.svg", theme}}), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(placed, std::vector<std::string>{"/assets/themes/theme1.svg"});
    EXPECT_EQ(files.Bytes("/assets/themes/theme1.svg"), theme);
    EXPECT_EQ(files.Bytes("/assets/icons/logo.svg"), kPicture) << "the others stay";
}

TEST(MemoryFiles, WrittenFilesAreKeptAppendedAndWrittenOver) {
    engine::MemoryFiles files;
    std::string error;
    files.AddPackage(Package(kAssets), error);
    // A folder can exist with no file in it, and the root lists it beside the one the package
    // made.
    files.MakeFolder("/data");
    EXPECT_TRUE(files.IsFolder("/data"));
    EXPECT_EQ(files.Names("/"), (std::vector<std::string>{"assets", "data"}));

    const std::string png = std::string("\x89PNG\0", 5) + std::string(20000, 'z');
    {
        Stream out(files.Open("/data/snapshot.png", "wb"));
        ASSERT_TRUE(out);
        ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), out.get()), png.size());
    }
    EXPECT_EQ(files.Bytes("/data/snapshot.png"), png);
    // Each turn opens the file anew: the first creates it, the second must add after what is
    // there. The flush is checked because the closing that follows reports nothing.
    for (const char* line : {"one\n", "two\n"}) {
        Stream log(files.Open("/data/log", "ab"));
        ASSERT_TRUE(log);
        std::fputs(line, log.get());
        ASSERT_EQ(std::fflush(log.get()), 0);
    }
    EXPECT_EQ(files.Bytes("/data/log"), "one\ntwo\n");
    {
        // The new text is far shorter than the 20005 bytes before it, so old bytes left behind
        // would show.
        Stream out(files.Open("/data/snapshot.png", "wb"));
        std::fputs("short", out.get());
    }
    EXPECT_EQ(files.Bytes("/data/snapshot.png"), "short") << "written over from empty";
    {
        // Taken away, it is gone for every later ask, but a stream open on it reads it on.
        Stream open(files.Open("/data/snapshot.png", "rb"));
        EXPECT_TRUE(files.Remove("/data/snapshot.png"));
        EXPECT_FALSE(files.IsFile("/data/snapshot.png"));
        EXPECT_EQ(files.Open("/data/snapshot.png", "rb"), nullptr);
        EXPECT_FALSE(files.Remove("/data/snapshot.png"));
        EXPECT_EQ(ReadAll(open.get()), "short");
    }

    // A packed file written over is the written one; the package's others are untouched.
    {
        // Appending to a packed file has to start from its packed content, not from nothing.
        Stream out(files.Open("/assets/icons/logo.svg", "ab"));
        std::fputs("+", out.get());
    }
    EXPECT_EQ(files.Bytes("/assets/icons/logo.svg"), kPicture + "+");
    // These bytes lie right before the logo's in the package, where a write into the shared bytes
    // could do harm.
    EXPECT_EQ(files.Bytes("/assets/binaryData/localization"), kAssets[0].second);
}

TEST(MemoryFiles, ADamagedPackageAddsWhatIsWholeAndSaysWhatIsWrong) {
    const std::string whole = Package(kAssets);
    // Where the last file's bytes start, and the second's.
    const size_t last = whole.size() - kAssets[3].second.size();
    // Counted back from the last file's start, past the empty third file (0 bytes) and the second
    // (3014).
    const size_t second = last - kAssets[2].second.size() - kAssets[1].second.size();
    struct Case {
        const char* what;
        std::string package;
        // How many paths AddPackage must return, followed by a part of its error, which is
        // searched for and need not be the whole message.
        size_t added;
        const char* said;
    };
    // Files are added in order up to the first that is not whole, and the rest count as missing.
    // Cut 10 bytes into the second file, only the first is added and 3 of 4 are missing, the empty
    // third among them. In the entry case /a takes its one byte, then a number stands where a path
    // should be, so 1 of 2 is missing.
    const Case cases[] = {
        {"empty", "", 0, "shorter than the length of its index; its files are missing"},
        {"cut in its index's length", whole.substr(0, 3), 0, "shorter than the length"},
        {"cut in its index", whole.substr(0, 20), 0, "ends inside its index"},
        {"an index that is not JSON", Indexed("[[x", ""), 0, "not a list of files"},
        {"an index that is not a list", Indexed("{}", ""), 0, "not a list of files"},
        {"an entry that is no path and length", Indexed(R"([["/a",1],[2,1]])", "ab"), 1,
         "not a path and a length; 1 of its 2 files are missing"},
        {"a negative length", Indexed(R"([["/a",-1]])", "ab"), 0, "not a path and a length"},
        {"cut in its last file", whole.substr(0, last + 5), 3,
         "ends inside /assets/themes/theme1.svg; 1 of its 4 files are missing"},
        {"cut in its second file", whole.substr(0, second + 10), 1,
         "ends inside /assets/icons/logo.svg; 3 of its 4 files are missing"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so no file from an earlier one can answer for it.
        engine::MemoryFiles files;
        std::string error;
        std::vector<std::string> paths = files.AddPackage(c.package, error);
        EXPECT_EQ(paths.size(), c.added) << c.what;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.what << ": " << error;
        for (const std::string& path : paths) {
            EXPECT_TRUE(files.IsFile(path)) << c.what << ": " << path;
        }
        // No case holds the theme whole: five bytes of it are there in one, and a part of a file
        // must not be added.
        EXPECT_FALSE(files.IsFile("/assets/themes/theme1.svg")) << c.what;
    }
}

}  // namespace
