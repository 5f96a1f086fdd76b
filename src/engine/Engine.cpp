#include "engine/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "engine/Animator.h"
#include "engine/HeadlessShell.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
// Each thread runs an engine of its own (the simulator plays a game per thread).
thread_local Engine* g_current = nullptr;
}  // namespace

Engine::Engine()
    : prefs_(std::make_unique<MemoryPrefStore>()),
      audio_(std::make_unique<SilentAudio>()),
      host_(std::make_unique<NullHost>()),
      shell_(std::make_unique<HeadlessShell>(log)) {
    previous_ = g_current;
    g_current = this;
    animators_.reserve(32);
    std::random_device rd;
    uuidGen_.seed((static_cast<uint64_t>(rd()) << 32) | rd());
}

std::array<uint32_t, 4> Engine::NewUuid() {
    std::array<uint32_t, 4> id{uuidGen_(), uuidGen_(), uuidGen_(), uuidGen_()};
    // Version 4 and the RFC 4122 variant, as a random identifier carries them.
    id[1] = (id[1] & 0xFFFF0FFFu) | 0x00004000u;
    id[2] = (id[2] & 0x3FFFFFFFu) | 0x80000000u;
    return id;
}

Engine::~Engine() {
    // The tree goes first, while every service its components may call is still here.
    scene.Unload();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) {
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::UnregisterAnimator(Animator* a) {
    std::erase(animators_, a);
}

void Engine::ObjectDestroyed(const SceneObject& root, const std::vector<Component*>& components) {
    for (Component* c : components) {
        scheduler.ForgetOwner(c);
    }
    // Tweens target objects; the subtree's objects are all going.
    struct Walk {
        static void Kill(TweenManager& tw, const SceneObject& o) {
            tw.Kill(o);
            for (const auto& child : o.Children()) {
                Kill(tw, *child);
            }
        }
    };
    Walk::Kill(tweens, root);
    events.Forget(root);
}

void Engine::Step(float dt) {
    time.Advance(dt);
    clock.Advance(dt);
    input.BeginFrame();
    // Host callbacks arrive between frames, before this frame's steps.
    HostCallback cb;
    while (host_->PopCallback(cb)) {
        if (SceneObject* target = scene.FindByName(cb.objectName)) {
            target->SendMessage(cb.method, cb.text);
        }
    }
    // Waits started during this frame count from the frame's time.
    scheduler.SetNow(time.time);
    events.Process(input);
    scene.RunFirstRuns();
    scene.RunUpdates(time.deltaTime);
    scheduler.Tick(time.time);
    tweens.Step(time.deltaTime);
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->IsActive()) {
            a->Step(time.deltaTime);
        }
    }
}

void Engine::Draw(Renderer& renderer) {
    DrawScene(scene, renderer, clearColor);
    for (const Capture& c : captures_) {
        bool ok = c.inBackground ? renderer.SavePngInBackground(c.path) : renderer.SavePng(c.path);
        if (!ok) {
            log.Write("merrow: cannot write the screenshot " + c.path);
        }
    }
    captures_.clear();
    renderer.End();
}

bool Engine::DrawIfChanged(Renderer& renderer) {
    int width = 0, height = 0;
    renderer.OutputSize(width, height);
    thisFrame_.Record(scene, clearColor, width, height);
    if (lastValid_ && captures_.empty() && thisFrame_ == lastFrame_) {
        return false;
    }
    // Where the picture stays from frame to frame, a change in a small part of it (a clock's
    // second) is drawn there only: the software renderer then blends and presents a few
    // thousand pixels rather than the whole window.
    const std::vector<PixelRect>* drawn = renderer.DrawnBounds();
    PixelRect area;
    if (lastValid_ && captures_.empty() && renderer.KeepsPicture() && drawn &&
        thisFrame_.ChangedArea(lastFrame_, *drawn, renderer, area) &&
        area.Area() * 2 < static_cast<int64_t>(width) * height) {
        if (area.Empty()) {
            // What changed shows nowhere (outside the window, or fully transparent).
            std::swap(lastFrame_, thisFrame_);
            return false;
        }
        renderer.LimitNextFrame(area);
    }
    Draw(renderer);
    std::swap(lastFrame_, thisFrame_);
    // A frame drawn in passing (a picture stretched until its size settles) is drawn again.
    lastValid_ = renderer.Settled();
    return true;
}

bool Engine::ShowsLastDrawn(Renderer& renderer) {
    if (!lastValid_ || !captures_.empty()) {
        return false;
    }
    int width = 0, height = 0;
    renderer.OutputSize(width, height);
    thisFrame_.Record(scene, clearColor, width, height);
    return thisFrame_ == lastFrame_;
}

bool Engine::PrepareAhead(Renderer& renderer, double seconds) {
    if (!sceneWalkedAhead_) {
        sceneWalkedAhead_ = PrepareScene(scene, renderer, seconds);
    }
    // A few pictures a frame: each becomes a texture, a copy of its pixels.
    renderer.CollectPrepared(4);
    return sceneWalkedAhead_ && !renderer.PreparingPictures();
}

void Engine::EndFrame() {
    scheduler.EndOfFrame();
    // A capture asked for without a renderer cannot be honoured; it is not kept for later.
    captures_.clear();
    scene.ApplyDestroys();
}

void Engine::Frame(float dt, Renderer* renderer) {
    Step(dt);
    if (renderer) {
        Draw(*renderer);
    }
    EndFrame();
}

double Engine::StillFor() {
    // Frame steps count scaled time and the clock real time; the game never scales time, and
    // a scaled run is simply never still.
    if (time.timeScale != 1 || quitRequested_ || !captures_.empty() || !input.Idle() ||
        host_->HasCallback() || tweens.ActiveCount() > 0) {
        return 0;
    }
    for (const Animator* a : animators_) {
        if (a->IsActive() && !a->Settled()) {
            return 0;
        }
    }
    double still = scene.StillFor();
    double due = scheduler.NextDue();
    if (due < Scheduler::kNothingDue) {
        still = std::min(still, due - time.time);
    }
    return std::max(0.0, still);
}

void Engine::ApplicationPaused(bool paused) {
    scene.ApplicationPaused(paused);
}

}  // namespace engine
