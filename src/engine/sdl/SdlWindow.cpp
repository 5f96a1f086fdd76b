#include "engine/sdl/SdlWindow.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/Input.h"
#include "engine/Log.h"

namespace engine::sdl {

namespace {

// Consecutive frames under half the period after which presents are taken not to wait for vsync.
constexpr int kQuickFramesWithoutVsync = 30;

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height,
                                           bool softwareRenderer, Log& log,
                                           const Resources& resources, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_.get(), 180, 240);
    w->renderer_ = SdlRenderer::ForWindow(w->window_.get(), softwareRenderer, log, resources);
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    return w;
}

float SdlWindow::PixelRatioX() const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    renderer_->OutputSize(pw, ph);
    return ww > 0 ? static_cast<float>(pw) / ww : 1;
}

float SdlWindow::PixelRatioY() const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    renderer_->OutputSize(pw, ph);
    return wh > 0 ? static_cast<float>(ph) / wh : 1;
}

WindowEvents SdlWindow::Pump(Input& input) {
    WindowEvents out;
    float rx = PixelRatioX();
    float ry = PixelRatioY();
    int pw = 1, ph = 1;
    renderer_->OutputSize(pw, ph);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    out.exposed = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.resized = true;
                    rx = PixelRatioX();
                    ry = PixelRatioY();
                    renderer_->OutputSize(pw, ph);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
                    minimized_ = true;
                    out.background = true;
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
                    minimized_ = false;
                    out.background = false;
                    out.exposed = true;
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    out.quit = true;
                }
                break;
            // A phone's system may send only one of the two (or the second only after the
            // first was handled), and may end the application after either without a word.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                out.background = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.background = false;
                break;
            case SDL_APP_TERMINATING:
#ifndef __EMSCRIPTEN__
                out.quit = true;
#endif
                // In a browser SDL sends it at beforeunload, which a page left for the browser's
                // back-forward cache gets too: shown again from there it must still run. The
                // page's pagehide has saved the game by then.
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    input.PointerDown({e.button.x * rx, e.button.y * ry});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    input.PointerUp({e.button.x * rx, e.button.y * ry});
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    input.PointerMove({e.motion.x * rx, e.motion.y * ry});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger is the pointer; further fingers are reported as touches.
                Vec2 p{e.tfinger.x * pw, e.tfinger.y * ph};
                int id = static_cast<int>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN && !hasPrimaryFinger_) {
                    hasPrimaryFinger_ = true;
                    primaryFinger_ = e.tfinger.fingerId;
                }
                if (hasPrimaryFinger_ && e.tfinger.fingerId == primaryFinger_) {
                    if (e.type == SDL_FINGERDOWN) {
                        input.PointerDown(p);
                    } else if (e.type == SDL_FINGERMOTION) {
                        input.PointerMove(p);
                    } else {
                        input.PointerUp(p);
                        hasPrimaryFinger_ = false;
                    }
                } else {
                    int finger = id == 0 ? 1 : id;
                    if (e.type == SDL_FINGERDOWN) {
                        input.FingerDown(finger, p);
                    } else if (e.type == SDL_FINGERMOTION) {
                        input.FingerMove(finger, p);
                    } else {
                        input.FingerUp(finger, p);
                    }
                }
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                    input.BackKey();
                }
                break;
            default:
                break;
        }
    }
    return out;
}

void SdlWindow::Pace(int targetFps, bool presented) {
    using clock = std::chrono::steady_clock;
    auto period = std::chrono::nanoseconds(1000000000LL / std::max(1, targetFps));
    auto now = clock::now();
    if (!presented) {
        // Nothing was presented, so nothing waited for vsync; the gap says nothing of it either.
        lastPace_ = {};
    } else if (renderer_->HasVsync() && vsyncWaits_) {
        // A renderer may claim vsync and still return from its present at once; a run of frames
        // far shorter than the period shows that, and the sleep takes over for good.
        if (minimized_) {
            // A hidden window may present without waiting, which says nothing of vsync: the
            // sleep paces it, and the count starts afresh once it shows again.
            quickFrames_ = 0;
            lastPace_ = {};
        } else {
            if (lastPace_ != clock::time_point{}) {
                quickFrames_ = now - lastPace_ < period / 2 ? quickFrames_ + 1 : 0;
            }
            lastPace_ = now;
            if (quickFrames_ < kQuickFramesWithoutVsync) {
                // The present waited for this vsync; a frame that presents nothing sleeps to
                // the next one.
                nextFrame_ = now + period;
                return;
            }
            vsyncWaits_ = false;
            nextFrame_ = {};
        }
    }
    if (nextFrame_ == clock::time_point{} || now - nextFrame_ > period * 4) {
        // First frame, or far behind (a stall): start the rhythm again from now.
        nextFrame_ = now + period;
        return;
    }
    if (nextFrame_ > now) {
        std::this_thread::sleep_until(nextFrame_);
    }
    nextFrame_ += period;
}

int64_t SdlWindow::SleepFrames(int64_t frames, int targetFps) {
    using clock = std::chrono::steady_clock;
    auto period = std::chrono::nanoseconds(1000000000LL / std::max(1, targetFps));
    auto now = clock::now();
    if (nextFrame_ == clock::time_point{} || now - nextFrame_ > period * 4) {
        nextFrame_ = now + period;
    }
    frames = std::max<int64_t>(1, frames);
    auto until = nextFrame_ + period * (frames - 1);
    // SDL's wait sleeps on the display connection; an event in the queue ends it.
    while (now < until) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(left, 1000))) == 1) {
            break;
        }
        now = clock::now();
    }
    now = clock::now();
    if (now < nextFrame_) {
        std::this_thread::sleep_until(nextFrame_);
        now = nextFrame_;
    }
    int64_t due = std::min<int64_t>(frames, (now - nextFrame_) / period + 1);
    nextFrame_ += period * due;
    lastPace_ = {};
    return due;
}

}  // namespace engine::sdl
