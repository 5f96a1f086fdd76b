#pragma once
// The sound effects: every clip of "music/" loaded once, the player's sound switch (stored),
// and playing an effect by name on a short-lived object that removes itself after twice the
// clip's length.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace engine {
class SceneObject;
}

class AudioSystem {
public:
    static constinit inline thread_local bool isSound = true;
    static thread_local std::map<std::string, engine::AudioClipPtr> allMusic;
    // Told the name of every effect played for as long as it lives (a scripted run's trace
    // lists them); it detaches itself when it goes.
    class EffectWatch {
    public:
        explicit EffectWatch(std::function<void(std::string_view)> onPlayed);
        ~EffectWatch();
        EffectWatch(const EffectWatch&) = delete;
        EffectWatch& operator=(const EffectWatch&) = delete;

    private:
        friend class AudioSystem;
        std::function<void(std::string_view)> onPlayed_;
    };

    static AudioSystem& Instance();
    static void Init();
    static void SwitchSound(bool open);
    static void PlayOneShotEffect(const std::string& sound);
    static void playEffect(const std::string& sound);
    static void RemoveEffect(engine::SceneObject* GO);
    static void ResetState();

    engine::SceneObject* sfxGo = nullptr;
    // The effect objects alive, in creation order.
    const std::vector<engine::SceneObject*>& Effects() const { return sfxs_; }

private:
    std::vector<engine::SceneObject*> sfxs_;
    std::vector<EffectWatch*> watches_;
};
