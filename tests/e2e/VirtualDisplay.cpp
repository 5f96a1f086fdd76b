#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace e2e {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Xlib's default handler ends the program on an error (a window already gone); a test wants
// the failed call's result instead.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

std::string Seconds(Millis m) {
    return std::to_string(static_cast<double>(m.count()) / 1000.0);
}

}  // namespace

std::string Tools::Missing() const {
    std::string missing;
    auto need = [&](const std::string& found, const char* what) {
        if (found.empty()) {
            missing += missing.empty() ? "" : "; ";
            missing += what;
        }
    };
    need(xvfb, "Xvfb (package xvfb) to open a display");
    need(xdotool, "xdotool (package xdotool) to drive the window");
    need(import, "/usr/bin/import (package imagemagick) to take screenshots");
    need(convert, "/usr/bin/convert (package imagemagick) to read screenshots");
    return missing;
}

Tools Tools::Find() {
    return {FindProgram("Xvfb"), FindProgram("xdotool"), FindProgram("/usr/bin/import"),
            FindProgram("/usr/bin/convert")};
}

VirtualDisplay::~VirtualDisplay() {
    server_.Stop();
}

bool VirtualDisplay::Start(const Tools& tools, int width, int height, const std::string& logPath,
                           std::string& error) {
    tools_ = tools;
    // Xvfb picks a free display number itself and writes it to the descriptor we give it, so
    // tests that run at once never share a display.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "cannot make a pipe for Xvfb";
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    bool started = server_.Start(
        {tools_.xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
        {}, logPath, logPath, error, fds[1]);
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto end = std::chrono::steady_clock::now() + Millis(15000);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            number.append(buf, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        error = "Xvfb did not report a display (see " + logPath + ")";
        server_.Stop();
        return false;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

unsigned long VirtualDisplay::FindWindow(pid_t pid) {
    // By name too: SDL may make and drop a helper window of its own before the real one.
    ToolResult r = RunTool({tools_.xdotool, "search", "--onlyvisible", "--pid", std::to_string(pid),
                            "--name", "^Merrow$"},
                           {Env()}, Millis(5000));
    return r.exitCode == 0 && !r.out.empty() ? std::stoul(r.out) : 0;
}

bool VirtualDisplay::Capture(unsigned long window, const std::string& path, Shot& shot,
                             std::string& error) {
    ToolResult r =
        RunTool({tools_.import, "-window", std::to_string(window), path}, {Env()}, Millis(10000));
    if (r.exitCode != 0) {
        error = "import failed: " + r.err;
        return false;
    }
    return shot.Load(path, error);
}

bool VirtualDisplay::Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), tools_.xdotool);
    return RunTool(args, {Env()}, Millis(10000)).exitCode == 0;
}

bool VirtualDisplay::Click(unsigned long window, int x, int y) {
    // A short rest on the spot first, as a hand does, so the press is not taken as a drag.
    return Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                    std::to_string(y), "sleep", "0.05", "click", "1"});
}

bool VirtualDisplay::Drag(unsigned long window, const std::vector<std::pair<int, int>>& points,
                          Millis step) {
    if (points.empty()) {
        return false;
    }
    std::string id = std::to_string(window);
    std::vector<std::string> args = {"mousemove",
                                     "--window",
                                     id,
                                     std::to_string(points[0].first),
                                     std::to_string(points[0].second),
                                     "sleep",
                                     Seconds(step),
                                     "mousedown",
                                     "1"};
    // One cell at a time, each held long enough for the game to see it in a frame of its own.
    for (size_t i = 1; i < points.size(); ++i) {
        for (const std::string& a : {std::string("sleep"), Seconds(step), std::string("mousemove"),
                                     std::string("--window"), id, std::to_string(points[i].first),
                                     std::to_string(points[i].second)}) {
            args.push_back(a);
        }
    }
    for (const std::string& a :
         {std::string("sleep"), Seconds(step), std::string("mouseup"), std::string("1")}) {
        args.push_back(a);
    }
    return Xdotool(args);
}

bool VirtualDisplay::Key(unsigned long window, const std::string& key) {
    // There is no window manager to give the window the keyboard; the pointer over it and the
    // focus set on it do.
    return Xdotool({"mousemove", "--window", std::to_string(window), "20", "20", "windowfocus",
                    std::to_string(window), "key", key});
}

bool VirtualDisplay::RequestClose(unsigned long window, std::string& error) {
    DisplayPtr display(XOpenDisplay(name_.c_str()));
    if (!display) {
        error = "cannot open display " + name_;
        return false;
    }
    Display* d = display.get();
    XSetErrorHandler(IgnoreXError);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Atom* list = nullptr;
    int count = 0;
    bool takesDelete = false;
    if (XGetWMProtocols(d, window, &list, &count)) {
        for (int i = 0; i < count; ++i) {
            takesDelete = takesDelete || list[i] == deleteWindow;
        }
        XFree(list);
    }
    if (!takesDelete) {
        error = "the window does not take WM_DELETE_WINDOW, so a window manager would kill it";
        return false;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(deleteWindow);
    e.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(d, window, False, NoEventMask, &e)) {
        error = "XSendEvent failed";
        return false;
    }
    XSync(d, False);
    return true;
}

}  // namespace e2e
