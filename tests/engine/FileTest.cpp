// Files through the C library's streams: whole-file reads give the bytes exactly (no line-end
// or NUL handling), a missing file is told apart from an empty one, appends keep what was there.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "engine/File.h"
#include "support/GameWorld.h"

namespace {

TEST(File, ReadsBackExactlyWhatWasWritten) {
    test::TempFolder folder;
    const std::string path = folder.Path() + "/bytes";
    const std::string bytes = std::string("a\r\nb\0c\n", 7) + std::string(40000, 'x');
    {
        engine::File out(path, "wb");
        ASSERT_TRUE(out.Write(bytes));
        ASSERT_TRUE(out.Flush());
    }
    EXPECT_EQ(engine::File::ReadAll(path), bytes);
    EXPECT_EQ(engine::File::ReadHead(path, 5), bytes.substr(0, 5));
    EXPECT_EQ(engine::File::ReadHead(path, 1 << 20), bytes);

    engine::File in(path, "rb");
    char c[2];
    ASSERT_TRUE(in.Skip(3));
    ASSERT_TRUE(in.ReadExactly(c, 2));
    EXPECT_EQ(std::string(c, 2), std::string("b\0", 2));
    ASSERT_TRUE(in.Skip(static_cast<int64_t>(bytes.size())));
    EXPECT_FALSE(in.ReadExactly(c, 1)) << "past the end";
}

TEST(File, AMissingFileIsNoneAndAnEmptyOneIsEmpty) {
    test::TempFolder folder;
    const std::string missing = folder.Path() + "/missing";
    EXPECT_EQ(engine::File::ReadAll(missing), std::nullopt);
    EXPECT_EQ(engine::File::ReadHead(missing, 10), "");
    engine::File none(missing, "rb");
    char c;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Read(&c, 1), 0u);
    EXPECT_FALSE(none.Write("x"));
    EXPECT_FALSE(none.Flush());

    const std::string empty = folder.Path() + "/empty";
    ASSERT_TRUE(engine::File(empty, "wb"));
    EXPECT_EQ(engine::File::ReadAll(empty), "");
}

TEST(File, AppendingKeepsWhatWasThere) {
    test::TempFolder folder;
    const std::string path = folder.Path() + "/log";
    for (const char* line : {"one\n", "two\n"}) {
        engine::File log(path, "ab");
        ASSERT_TRUE(log.Write(line) && log.Flush());
    }
    EXPECT_EQ(engine::File::ReadAll(path), "one\ntwo\n");
    // Moved, the file stays open and is closed once.
    engine::File a(path, "ab");
    engine::File b = std::move(a);
    EXPECT_TRUE(b.Write("three\n") && b.Flush());
    b.Close();
    EXPECT_FALSE(b);
    EXPECT_EQ(engine::File::ReadAll(path), "one\ntwo\nthree\n");
}

}  // namespace
