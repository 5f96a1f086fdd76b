#pragma once
// The whole game scene, headless, for scenario tests, driven by the same script commands the
// app takes, so tests play as a player does.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/HeadlessGame.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "host/RecordingHost.h"

namespace test {

// The settings of a world; a data folder given keeps the store in a file there, so it outlives
// the world (a restart of the program); without one the store is in memory.
using WorldConfig = app::HeadlessConfig;

// A fresh folder under the temporary directory, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "merrow-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? made : pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class GameWorld {
public:
    explicit GameWorld(WorldConfig c = {}) {
        c.persistent = !c.dataDir.empty();
        if (c.dataDir.empty()) {
            c.dataDir = folder_.Path();
        }
        game_ = std::make_unique<app::HeadlessGame>(c);
        runner_ = std::make_unique<app::ScriptRunner>(*game_);
    }
    ~GameWorld() {
        runner_.reset();
        game_.reset();
    }

    engine::Engine& Engine() { return game_->Engine(); }
    host::RecordingHost& Host() { return game_->Host(); }
    app::HeadlessGame& Game() { return *game_; }
    void Leave() { game_->Leave(); }

    // Runs script commands; a script error fails the test with its line.
    void Run(const std::string& script) {
        std::string error;
        ASSERT_TRUE(runner_->ExecuteText(script, error)) << error;
    }
    // Runs script commands that must fail; returns the reason.
    std::string RunExpectingError(const std::string& script) {
        std::string error;
        EXPECT_FALSE(runner_->ExecuteText(script, error));
        return error;
    }
    // Runs script commands that may fail; false with the reason.
    bool TryRun(const std::string& script, std::string& error) {
        return runner_->ExecuteText(script, error);
    }
    nlohmann::json Dump() { return nlohmann::json::parse(runner_->DumpLine()); }

private:
    TempFolder folder_;
    std::unique_ptr<app::HeadlessGame> game_;
    std::unique_ptr<app::ScriptRunner> runner_;
};

// Whether a dump lists a panel among the shown ones.
inline bool Shows(const nlohmann::json& dump, const std::string& panel) {
    for (const auto& p : dump["panels"]) {
        if (p == panel) {
            return true;
        }
    }
    return false;
}

}  // namespace test
