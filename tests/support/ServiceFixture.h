#pragma once
// A test with an engine of its own: an in-memory store, silence, a recording host that answers
// from a script, a shell that records what it was asked, and the engine's log kept in memory.
// The services' process-wide state is reset before the engine is made and after it is gone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "host/RecordingHost.h"
#include "support/BoardWorld.h"

class ServiceFixture : public testing::Test {
protected:
    // What the game asked the desktop shell to show or open.
    struct Shown {
        std::vector<std::pair<std::string, std::string>> messages;
        std::vector<std::string> urls;
    };

    ServiceFixture() {
        ResetGameStatics();
        engine_ = std::make_unique<engine::Engine>();
        auto storePtr = std::make_unique<engine::MemoryPrefStore>();
        store = storePtr.get();
        engine_->SetPrefStore(std::move(storePtr));
        auto hostPtr = std::make_unique<host::RecordingHost>();
        host = hostPtr.get();
        engine_->SetHost(std::move(hostPtr));
        engine_->SetShell(std::make_unique<ShellProbe>(shown));
        engine_->log.SetSink([this](std::string_view line) { log.emplace_back(line); });
    }
    ~ServiceFixture() override {
        engine_.reset();
        ResetGameStatics();
        std::error_code ec;
        for (const auto& dir : tempDirs_) {
            std::filesystem::remove_all(dir, ec);
        }
    }

    engine::Engine& E() { return *engine_; }
    // The text table and the clips of the build, as the game ships them.
    void UseShippedAssets() {
        E().resources.SetAssetRoots({MERROW_SOURCE_ASSETS});
        E().resources.SetSoundRoots({MERROW_BUILD_DIR});
    }
    // A fresh empty folder, removed with the fixture.
    std::string TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "merrow-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        std::string dir = mkdtemp(buf.data()) ? buf.data() : "";
        tempDirs_.push_back(dir);
        return dir;
    }
    // Replaces the engine (as a restart of the application does); the statics go back to a new
    // process's values first.
    void Restart(std::unique_ptr<engine::PrefStore> newStore) {
        engine_.reset();
        ResetGameStatics();
        engine_ = std::make_unique<engine::Engine>();
        store = nullptr;
        engine_->SetPrefStore(std::move(newStore));
        auto hostPtr = std::make_unique<host::RecordingHost>();
        host = hostPtr.get();
        engine_->SetHost(std::move(hostPtr));
        engine_->SetShell(std::make_unique<ShellProbe>(shown));
        engine_->log.SetSink([this](std::string_view line) { log.emplace_back(line); });
    }

    engine::MemoryPrefStore* store = nullptr;
    host::RecordingHost* host = nullptr;
    Shown shown;
    std::vector<std::string> log;

private:
    class ShellProbe : public engine::Shell {
    public:
        explicit ShellProbe(Shown& shown) : shown_(shown) {}
        void ShowMessage(const std::string& title, const std::string& text) override {
            shown_.messages.emplace_back(title, text);
        }
        bool OpenUrl(const std::string& url) override {
            shown_.urls.push_back(url);
            return true;
        }

    private:
        Shown& shown_;
    };

    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> tempDirs_;
};
