#pragma once
// What the harnesses that play the whole game share: a data folder of its own per input, and
// the headless game stepped but never drawn.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/HeadlessGame.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"

namespace fuzz {

// The game's data folder, made for each run and removed after it (libFuzzer ends the process
// without running static destructors): the end of a game makes its snapshot's folder there.
class DataFolder {
public:
    DataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "merrow-fuzz-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (!made) {
            std::fprintf(stderr, "cannot make a data folder\n");
            std::abort();
        }
        path_ = made;
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The headless game, stepped as HeadlessGame steps it but never drawn: the end of a game asks
// for a snapshot, and making a renderer, drawing and writing a PNG cost a hundred times what
// the rest of the run does. Without a renderer the engine drops the capture at the frame's end.
class UndrawnGame : public app::ScriptTarget {
public:
    explicit UndrawnGame(app::HeadlessGame& game) : game_(game) {}
    engine::Engine& Engine() override { return game_.Engine(); }
    bool Frame() override {
        engine::Engine& e = game_.Engine();
        e.Step(1.0f / 60.0f);
        e.EndFrame();
        ++frames_;
        return !e.QuitRequested();
    }
    // Only a screenshot draws on demand, and no harness runs one.
    void DrawNow() override {}
    int64_t FramesRun() const override { return frames_; }

private:
    app::HeadlessGame& game_;
    int64_t frames_ = 0;
};

}  // namespace fuzz
