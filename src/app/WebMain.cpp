// merrow in the browser: the address's query parameters stand for the command line, the game
// runs one frame per animation frame of the page while anything changes (the page's loop sleeps
// while the screen is still), and the page's events reach the run.

#include <emscripten.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BrowserApp.h"
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "engine/PixelBudget.h"
#include "engine/web/WebPage.h"
#include "screens/BkgPanel.h"
#include "screens/MenuPanel.h"
#include "screens/TopPanel.h"
#include "services/Localization.h"
#include "services/TextKeys.h"

namespace {

// The options a page address may give: the ones of a run in a window that make sense in a page.
constexpr const char* kQueryOptions[] = {"lang", "platform", "seed", "clock", "size"};
// The page opened for tests (testhook=1) offers window.merrow.run, which sets any board and
// posts any best: a player's page has only window.merrow.dump.
constexpr const char* kTestHook = "testhook";

bool TestHookAsked() {
    for (const auto& [key, value] : engine::web::QueryParameters()) {
        if (key == kTestHook && value == "1") {
            return true;
        }
    }
    return false;
}

// Each parameter is checked on its own, so that a bad one costs only itself: it is named in the
// console and its option keeps the default.
app::Options OptionsFromQuery() {
    std::vector<std::string> args;
    for (const auto& [key, value] : engine::web::QueryParameters()) {
        if (key == kTestHook) {
            continue;
        }
        bool known = false;
        for (const char* name : kQueryOptions) {
            known = known || key == name;
        }
        if (!known) {
            engine::web::ConsoleWarning("merrow: ignoring the unknown parameter '" + key + "'");
            continue;
        }
        std::vector<std::string> one = {"--" + key, value};
        app::Options probe;
        std::string error;
        if (!app::ParseCommandLine(one, probe, error)) {
            engine::web::ConsoleWarning("merrow: ignoring " + key + "=" + value + ": " + error);
            continue;
        }
        args.insert(args.end(), one.begin(), one.end());
    }
    app::Options options;
    std::string error;
    if (!app::ParseCommandLine(args, options, error)) {
        // Each one passed alone; together they cannot fail, but a page must still start.
        engine::web::ConsoleWarning("merrow: ignoring the parameters: " + error);
        options = app::Options();
    }
    return options;
}

// The one run of the page, and the script runner of its test hook, made at the hook's first
// use (it keeps the effects played for the next dump, which a player's run has no use for).
struct WebRun {
    std::unique_ptr<app::BrowserApp> app;
    std::unique_ptr<app::ScriptRunner> runner;
    bool started = false;
    bool firstFrameReported = false;

    app::ScriptRunner* Runner() {
        if (!started) {
            return nullptr;
        }
        if (!runner) {
            runner = std::make_unique<app::ScriptRunner>(*app);
        }
        return runner.get();
    }
};

WebRun& Run() {
    static WebRun run;
    return run;
}

// Whether the menu is the screen in front, with nothing over it but the background and the top
// bar: the browser's back leaves the page there.
bool MenuInFront(engine::Engine& e) {
    std::vector<BasePanel*> shown;
    e.scene.Root().GetComponentsInChildren(shown, false);
    bool menu = false;
    for (BasePanel* p : shown) {
        if (dynamic_cast<MenuPanel*>(p)) {
            menu = true;
        } else if (!dynamic_cast<BkgPanel*>(p) && !dynamic_cast<TopPanel*>(p)) {
            return false;
        }
    }
    return menu;
}

void Frame() {
    WebRun& run = Run();
    run.app->Frame();
    // The first frame is the first whole one: pictures still decoding are drawn the frame
    // after they arrive.
    if (!run.firstFrameReported && run.app->WholeFrameShown()) {
        run.firstFrameReported = true;
        engine::web::FirstFrameDrawn();
        // From the first frame on, not before: a page opened behind a card shows the game under it.
        engine::web::GameStarted();
    }
}

std::string Dump() {
    app::ScriptRunner* runner = Run().Runner();
    return runner ? runner->DumpLine() : std::string("{}");
}

std::string RunLine(const std::string& line) {
    WebRun& run = Run();
    app::ScriptRunner* runner = run.Runner();
    if (!runner) {
        return "the game has not started";
    }
    std::string error;
    run.app->SetFixedStep(true);
    bool ok = runner->ExecuteText(line, error);
    run.app->SetFixedStep(false);
    runner->Dumps().clear();
    // A page's run does not end: after `quit` the next command starts a fresh runner.
    if (runner->Quitted()) {
        run.runner.reset();
    }
    return ok ? std::string() : error;
}

}  // namespace

extern "C" {
// backend.js
void merrow_loop_start();

// The page's frame loop calls this at each animation frame it runs; the answer is how many
// seconds it may sleep before the next (0: none).
EMSCRIPTEN_KEEPALIVE double merrow_loop_frame() {
    Frame();
    return Run().app->StillAfterFrame();
}
}

int main() {
    engine::web::Mark("main");
    WebRun& run = Run();
    app::Options options = OptionsFromQuery();
    int width = 0;
    int height = 0;
    if (options.sizeGiven) {
        // A canvas larger than the screen shows only in part and costs its pixels all the same.
        int screenWidth = 0;
        int screenHeight = 0;
        engine::web::ScreenSize(screenWidth, screenHeight);
        engine::FitCanvasWithin(options.width, options.height, screenWidth, screenHeight, width,
                                height);
        if (width != options.width || height != options.height) {
            engine::web::ConsoleWarning("merrow: size=" + std::to_string(options.width) + "x" +
                                        std::to_string(options.height) + " is larger than the " +
                                        "screen; the canvas is " + std::to_string(width) + "x" +
                                        std::to_string(height));
        }
    }
    run.app = std::make_unique<app::BrowserApp>(std::move(options));

    // The page is made ready first: the window takes the canvas's size when it opens.
    engine::web::PageHandlers handlers;
    handlers.visibility = [](bool hidden) {
        if (Run().started) {
            Run().app->EnterBackground(hidden);
        }
    };
    // On the menu the back key still reaches the game, which saves its settings there.
    handlers.back = [] {
        if (!Run().started) {
            return false;
        }
        Run().app->Engine().input.BackKey();
        return MenuInFront(Run().app->Engine());
    };
    handlers.storageLost = [] {
        const Localization& text = Localization::getInstance();
        engine::web::ShowOverlay(
            text.ShownText(TextKey::txtTitle, "Merrow"),
            text.ShownText(TextKey::txtWebProgressNotKept,
                           "This browser cannot store your progress: its storage is full or "
                           "switched off. You can play on, but your progress will not be "
                           "kept."));
    };
    handlers.dump = Dump;
    if (TestHookAsked()) {
        handlers.run = RunLine;
    }
    engine::web::PreparePage(std::move(handlers), width, height);

    std::string error;
    if (!run.app->Start(error)) {
        engine::web::ConsoleWarning("merrow: " + error);
        engine::web::ShowOverlay("Merrow", "The game cannot start in this browser: " + error);
        return 1;
    }
    run.started = true;
    // The runtime stays for the page's frame loop after main returns.
    merrow_loop_start();
    return 0;
}
