#pragma once
// The engine: the services the game runs on (scene, time, scheduler, tweens, animators, input,
// user-interface events, audio, preference store, resources, random generator, clock, platform
// facts, screen capture and the host) and the frame that drives them. One engine is current at a
// time; the game's static services reach the platform through it, and a test builds its own
// with an in-memory store and a recording host.
//
// Once its pools are warm a frame allocates nothing: the scene's walk lists, the scheduler's and
// the tweens' slots, the callback lists, the game's piece pools and scratch lists are kept and
// reused, handlers are small enough for std::function's own buffer (a lambda holding a pointer
// or two), and short texts fit std::string's. The benchmarks count the allocations of a frame
// (bench/AllocCounter.cpp) and show it.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/EventSystem.h"
#include "engine/FrameSignature.h"
#include "engine/Host.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Shell.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace engine {

class Animator;
class Renderer;

class Engine {
public:
    // Without services given, the engine uses an in-memory store, silence, a host that
    // answers nothing and a shell that logs.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Services that a run may replace before the scene loads.
    void SetPrefStore(std::unique_ptr<PrefStore> store) { prefs_ = std::move(store); }
    void SetAudio(std::unique_ptr<AudioDevice> device) { audio_ = std::move(device); }
    void SetHost(std::unique_ptr<Host> host) { host_ = std::move(host); }
    void SetShell(std::unique_ptr<Shell> shell) { shell_ = std::move(shell); }
    PrefStore& prefs() { return *prefs_; }
    AudioDevice& audio() { return *audio_; }
    Host& host() { return *host_; }
    Shell& shell() { return *shell_; }

    // The host asks for the end of the run (the player left the game); the application's loop
    // ends the run after the current frame, as when the window closes.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // One frame of `dt` seconds: input, host callbacks, first runs, frame steps, delayed calls
    // and sequences, tweens, animators. Drawing (when there is a renderer) and the end of the
    // frame follow.
    void Step(float dt);
    // Draws the frame, writes the captures asked for, and presents it.
    void Draw(Renderer& renderer);
    // Draws and presents the frame unless it would show exactly what the frame last presented
    // through this call shows (nothing moved, faded, changed text or look, no capture asked
    // for): a still screen then costs only the scene walk. True when it drew.
    bool DrawIfChanged(Renderer& renderer);
    // The next DrawIfChanged draws whatever the scene holds (the window was uncovered or
    // resized, and what it shows is no longer the last frame).
    void InvalidateFrame() { lastValid_ = false; }
    // After the end of a frame that drew: whether the scene as it now is (the frame's destroys
    // applied) would draw what was presented, so that a still screen may sleep at once rather
    // than after one more frame that compares.
    bool ShowsLastDrawn(Renderer& renderer);
    // Makes ready, a little at a time, what the hidden parts of the scene will need when first
    // shown (their pictures on the renderer's worker, their texts here within `seconds`), so
    // that the first showing of a panel does not build them in its frame. True once all is ready.
    bool PrepareAhead(Renderer& renderer, double seconds);
    // Sequences waiting for the end of the frame, then deferred destruction.
    void EndFrame();
    // Step, draw and end the frame in one call.
    void Frame(float dt, Renderer* renderer);
    // For how many seconds from the end of this frame the frames will change nothing unless
    // input or a host callback comes: the time to the next due delayed call or time wait, or
    // to the next change a shown component's frame step makes (a clock's next second); 0 while
    // anything moves (a tween, an animator playing, a sequence waiting for the end of the
    // frame, input held or waiting, a capture asked for, a structural change waiting). A window
    // sleeps that long rather than stepping frames that would draw nothing new.
    double StillFor();
    // The application goes to the background (true) or comes back (false).
    void ApplicationPaused(bool paused);

    // Asks for a PNG of the frame once it is drawn; `inBackground` lets the file be written
    // after the frame (the game's own snapshot, not needed at once), so the frame is not held
    // up by the encoding.
    void RequestCapture(std::string path, bool inBackground = false) {
        captures_.push_back({std::move(path), inBackground});
    }
    bool HasPendingCapture() const { return !captures_.empty(); }
    Color clearColor = Color::Black();

    bool IsPointerOverControl() { return events.IsPointerOverControl(input, time.frameCount); }

    // A random 128-bit identifier (version 4), from its own generator: unpredictable by default,
    // repeatable once SeedIdentifiers has been called (seeded runs).
    std::array<uint32_t, 4> NewUuid();
    void SeedIdentifiers(uint64_t seed) { uuidGen_.seed(seed); }

    void RegisterAnimator(Animator* a) { animators_.push_back(a); }
    void UnregisterAnimator(Animator* a);
    // Called by the scene when an object and its subtree are destroyed.
    void ObjectDestroyed(const SceneObject& root, const std::vector<Component*>& components);

    Time time;
    Input input;
    Random random;
    Clock clock;
    Platform platform;
    Scheduler scheduler;
    TweenManager tweens;
    Resources resources;
    Log log;
    Scene scene{*this};
    EventSystem events{scene};

private:
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Shell> shell_;
    bool quitRequested_ = false;
    std::vector<Animator*> animators_;
    struct Capture {
        std::string path;
        bool inBackground = false;
    };
    std::vector<Capture> captures_;
    // The record of the frame last presented by DrawIfChanged, and the one being compared.
    FrameSignature lastFrame_;
    FrameSignature thisFrame_;
    bool lastValid_ = false;
    bool sceneWalkedAhead_ = false;
    Engine* previous_ = nullptr;
    pcg32 uuidGen_;
};

}  // namespace engine
