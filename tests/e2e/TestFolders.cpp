/*
 * Gives the running test an emptied artifacts folder named after it and a uniquely named scratch
 * folder, then clears them away according to the test's outcome.
 */
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace fs = std::filesystem;

bool TestFolders::Make(const std::string& buildDir, const std::string& scratchName) {
    // There is a current test only while one runs, so call this from SetUp or a test body.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    artifacts_ =
        fs::path(buildDir) / "e2e" / (std::string(info->test_suite_name()) + "." + info->name());
    std::error_code ec;
    fs::remove_all(artifacts_, ec);
    fs::create_directories(artifacts_, ec);
    std::string pattern = (fs::temp_directory_path() / (scratchName + "-XXXXXX")).string();
    // mkdtemp writes the chosen name into `pattern`. On failure `scratch_` is not set, and Finish
    // skips an empty one.
    if (!mkdtemp(pattern.data())) {
        return false;
    }
    scratch_ = pattern;
    return true;
}

void TestFolders::Finish(bool failed) {
    std::error_code ec;
    if (!scratch_.empty()) {
        fs::remove_all(scratch_, ec);
    }
    if (failed || std::getenv("MERROW_E2E_KEEP")) {
        std::printf("screenshots and logs kept in %s\n", artifacts_.c_str());
    } else {
        fs::remove_all(artifacts_, ec);
    }
}

}  // namespace e2e
