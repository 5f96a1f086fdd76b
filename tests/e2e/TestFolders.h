#pragma once
// The two folders an end-to-end test works in: a scratch folder in the system's temporary
// folder, removed when the test ends, and the test's own folder of screenshots and logs under
// the build folder (build/<preset>/e2e/<suite>.<test>/), kept when the test fails.

#include <filesystem>
#include <string>

namespace e2e {

class TestFolders {
public:
    // Makes both, empty, for the test that runs now; false when the scratch folder cannot be
    // made.
    bool Make(const std::string& buildDir, const std::string& scratchName);
    // Removes the scratch folder, and the artifacts after a pass unless MERROW_E2E_KEEP is set
    // (to look at what a test saw); says where they are kept.
    void Finish(bool failed);

    const std::filesystem::path& Scratch() const { return scratch_; }
    const std::filesystem::path& Artifacts() const { return artifacts_; }

private:
    std::filesystem::path scratch_;
    std::filesystem::path artifacts_;
};

}  // namespace e2e
