// The store file as the disk may hold it after a fault: any bytes under the store's name. The
// store must open without a crash, either reading what is there or keeping the damaged file
// aside byte for byte and starting afresh; in both cases what is set afterwards must read back
// after reopening.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/PrefStore.h"
#include "engine/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "StoreFileFuzz: %s\n", what);
        std::abort();
    }
}

std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A folder of its own per input (libFuzzer ends without static destructors).
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "merrow-storefuzz-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        Check(made != nullptr, "cannot make a folder");
        path_ = made;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Beyond a few pages the bytes only add time.
    if (size > 64 * 1024) {
        return 0;
    }
    Folder folder;
    const fs::path file = folder.Path() / "prefs.sqlite";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    // SQLite reports the damage it finds on stderr through the store once; keep the run quiet.
    bool recovered = false;
    {
        engine::SqlitePrefStore store(file.string());
        Check(store.IsOpen(), "the store did not open");
        recovered = store.RecoveredFromDamage();
        if (recovered) {
            Check(store.Keys().empty(), "a fresh store after damage holds entries");
            int asides = 0;
            for (const auto& entry : fs::directory_iterator(folder.Path())) {
                if (entry.path().extension() == ".corrupt") {
                    ++asides;
                    Check(ReadText(entry.path()) == bytes, "the damaged file was not kept whole");
                }
            }
            Check(asides == 1, "the damaged file was not kept once");
        }
        for (const std::string& key : store.Keys()) {
            (void)store.Get(key, "");
        }
        store.Set({{"key_probe", "value"}, {"key_probe_s", "signature"}});
        store.Flush();
        Check(store.PendingWrites() == 0, "a write to a store of its own was left pending");
    }
    engine::SqlitePrefStore reopened(file.string());
    Check(!reopened.RecoveredFromDamage(), "the store written after opening reads as damaged");
    Check(
        reopened.Get("key_probe", "") == "value" && reopened.Get("key_probe_s", "") == "signature",
        "what was set does not read back");
    return 0;
}
