/*
 * Walks the arguments once from left to right and fills an Options record, stopping at the first
 * argument it cannot accept with a one-line reason. Options that are not named keep the defaults
 * they had on entry, and a repeated option that takes a value ends up with its last one. Values
 * are stored as they are met, so after a failure the record may be half filled and should not be
 * used. The usage text is kept here by hand beside the parser, so a new option needs both a branch
 * and a line of help.
 */
#include "app/CommandLine.h"

#include "engine/Clock.h"
#include "engine/ParseWhole.h"

namespace app {

namespace {

// Splits at the first 'x', so "540x960" gives 540 and 960. The range is tested after both numbers
// have been stored: "32x960" returns false but has already changed w.
bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return engine::ParseWhole(text.substr(0, x), w) && engine::ParseWhole(text.substr(x + 1), h) &&
           w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

}  // namespace

const char* Usage() {
    return "usage: merrow [--headless] [--frames N] [--screenshot FILE] [--seed N]\n"
           "              [--data-dir DIR] [--platform android|ios|desktop] [--lang CODE]\n"
           "              [--size WxH] [--clock YYYY-MM-DDTHH:MM:SS] [--script FILE]\n"
           "              [--trace FILE] [--host-log FILE] [--stats FILE] [--software] [--help]\n"
           "              [--version]\n"
           "  --headless        run without a window or audio device, 1/60 s per frame\n"
           "  --frames N        stop after N frames\n"
           "  --screenshot FILE write a PNG of the last frame (software renderer)\n"
           "  --seed N          seed the random generator with N at start\n"
           "  --data-dir DIR    keep the preference store and written files under DIR\n"
           "  --platform P      play the part of android, ios or desktop (default desktop)\n"
           "  --lang CODE       device language reported by the host (e.g. fr_FR)\n"
           "  --size WxH        window or frame size in pixels (default 540x960)\n"
           "  --clock ISO8601   start the clock at this UTC moment; it advances with the frames\n"
           "  --script FILE     drive the run from a script of commands\n"
           "  --trace FILE      write the script's dump lines to FILE\n"
           "  --host-log FILE   append every host call and callback to FILE as JSON lines\n"
           "  --stats FILE      at the end, write the run's timings and memory to FILE (JSON)\n"
           "  --software        draw the window with SDL's software renderer\n"
           "  --version         print the version and exit\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // reaches the next option: with "--frames 10 --headless", i goes from 0 to 1 here and to 2
        // in the loop. The value is taken whatever it begins with, which lets "--seed -5" through.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "missing value for " + a;
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still makes the
            // whole parse fail.
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--software") {
            out.softwareRenderer = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v)) {
                return false;
            }
            // Zero is accepted and differs from leaving the option out, which keeps the optional
            // empty.
            if (!engine::ParseWhole(v, n) || n < 0) {
                error = "--frames needs a whole number of frames, got '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--seed") {
            int32_t n = 0;
            if (!value(v)) {
                return false;
            }
            // The type of n sets the 32-bit range; negative seeds are accepted.
            if (!engine::ParseWhole(v, n)) {
                error = "--seed needs a 32-bit whole number, got '" + v + "'";
                return false;
            }
            out.seed = n;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) {
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) {
                return false;
            }
            // An empty string is also the default of dataDir, so once stored it could not be told
            // from the option being left out.
            if (out.dataDir.empty()) {
                error = "--data-dir needs a folder, got an empty value";
                return false;
            }
        } else if (a == "--platform") {
            if (!value(v)) {
                return false;
            }
            // Names are matched exactly, in lower case.
            if (v == "android") {
                out.platform = engine::PlatformKind::Android;
            } else if (v == "ios") {
                out.platform = engine::PlatformKind::IOS;
            } else if (v == "desktop") {
                out.platform = engine::PlatformKind::Desktop;
            } else {
                error = "--platform takes android, ios or desktop, got '" + v + "'";
                return false;
            }
        } else if (a == "--lang") {
            if (!value(out.lang)) {
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) {
                return false;
            }
            if (!ParseSize(v, out.width, out.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels (64 to 8192), got '" + v + "'";
                return false;
            }
            // The size alone cannot show that it was asked for, since "540x960" equals the
            // defaults.
            out.sizeGiven = true;
        } else if (a == "--clock") {
            if (!value(v)) {
                return false;
            }
            std::optional<int64_t> micros = engine::Clock::ParseIso8601(v);
            // Tests whether there is a result, not its value, so a moment that comes to 0
            // microseconds is not taken for a failure.
            if (!micros) {
                error = "--clock takes a moment such as 2026-12-24T10:00:00, got '" + v + "'";
                return false;
            }
            out.clockUtcMicros = *micros;
        } else if (a == "--script") {
            if (!value(out.script)) {
                return false;
            }
        } else if (a == "--trace") {
            if (!value(out.trace)) {
                return false;
            }
        } else if (a == "--host-log") {
            if (!value(out.hostLog)) {
                return false;
            }
        } else if (a == "--stats") {
            if (!value(out.stats)) {
                return false;
            }
        } else {
            // Stray words without dashes end here too, as the program takes no positional
            // arguments.
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace app
