#pragma once
// A display of the test's own: an Xvfb server on a free display number, and what a player does
// on it with the game's window: point, press, drag, press keys, look (screenshots), and close
// the window as a window manager does when its close button is pressed.

#include <string>
#include <utility>
#include <vector>

#include "Process.h"
#include "Shot.h"

namespace e2e {

// The programs the tests need, found or not.
struct Tools {
    std::string xvfb, xdotool, import, convert;
    // Empty when all are there; otherwise which are missing and how to get them.
    std::string Missing() const;
    static Tools Find();
};

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb with a screen of `width` x `height`; false with a reason.
    bool Start(const Tools& tools, int width, int height, const std::string& logPath,
               std::string& error);
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }
    std::string Env() const { return "DISPLAY=" + name_; }

    // The shown window of process `pid`, or 0 if it has none (yet).
    unsigned long FindWindow(pid_t pid);
    // A screenshot of `window` written to `path`; false with a reason.
    bool Capture(unsigned long window, const std::string& path, Shot& shot, std::string& error);

    // Mouse and keys, in window pixels, through the XTEST extension as real devices would.
    bool Click(unsigned long window, int x, int y);
    // Presses at the first point, moves through the others with `step` between, releases.
    bool Drag(unsigned long window, const std::vector<std::pair<int, int>>& points, Millis step);
    bool Key(unsigned long window, const std::string& key);
    // What a window manager sends when the close button is pressed: WM_DELETE_WINDOW, which the
    // window must have said it takes. False with a reason.
    bool RequestClose(unsigned long window, std::string& error);

private:
    bool Xdotool(std::vector<std::string> args);

    Tools tools_;
    Child server_;
    std::string name_;
};

}  // namespace e2e
