/*
 * Plays effects by name through reusable child objects of sfxGo. Init has to come first, as it
 * loads the clips, reads the stored switch and creates that parent, without which playEffect
 * returns early. playEffect then tells the watches, prepares an object and activates it, and
 * RemoveEffect takes an object off the list of those in use. All of this state is kept per thread.
 */
#include "services/AudioSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "services/Storage.h"
#include "services/sfxCtrl.h"

thread_local std::map<std::string, engine::AudioClipPtr> AudioSystem::allMusic;

namespace {

AudioSystem& System() {
    static thread_local AudioSystem instance;
    return instance;
}

}  // namespace

AudioSystem& AudioSystem::Instance() {
    return System();
}

void AudioSystem::ResetState() {
    isSound = true;
    allMusic.clear();
    // The watches belong to their owners, who detach them when they go.
    std::vector<EffectWatch*> watches = std::move(System().watches_);
    // Assigning a new object would empty the watch list too, so the list is moved out before and
    // put back after.
    System() = AudioSystem();
    System().watches_ = std::move(watches);
}

void AudioSystem::Init() {
    engine::Engine& e = engine::Engine::Current();
    // emplace keeps an entry that already exists, so without this a second Init would hold on to
    // the old clips.
    allMusic.clear();
    for (const engine::AudioClipPtr& clip : e.resources.LoadClips("music/", e.audio())) {
        allMusic.emplace(clip->name, clip);
    }
    if (allMusic.empty()) {
        e.log.WarnOnce("music",
                       "merrow: no sound clips found (looked for the music/ folder next "
                       "to the program); the game plays without sound effects");
    }
    // With nothing stored the sound is on; any stored text other than "true" turns it off.
    isSound = Storage::ReadConfig(Storage::TypeSound, "true") == "true";
    AudioSystem& self = System();
    self.sfxGo = &e.scene.Root().CreateChild("sfx");
    self.sfxGo->SetLocalPosition({0, 0});
    self.sfxGo->sizeDelta = {0, 0};
    self.sfxs_.clear();
    self.sfxs_.reserve(64);
}

void AudioSystem::SwitchSound(bool open) {
    isSound = open;
    Storage::WriteConfig(Storage::TypeSound, open ? "true" : "false");
}

void AudioSystem::PlayOneShotEffect(const std::string& sound) {
    if (isSound) {
        playEffect(sound);
    }
}

AudioSystem::EffectWatch::EffectWatch(std::function<void(std::string_view)> onPlayed)
    : onPlayed_(std::move(onPlayed)) {
    // The list holds this object's own address, which is why a watch cannot be copied and must
    // remove itself when destroyed.
    System().watches_.push_back(this);
}

AudioSystem::EffectWatch::~EffectWatch() {
    std::erase(System().watches_, this);
}

void AudioSystem::playEffect(const std::string& sound) {
    if (!isSound) {
        return;
    }
    AudioSystem& self = System();
    if (!self.sfxGo) {
        return;
    }
    // Watches hear of a name even when no clip matches it. A callback must not create or destroy a
    // watch, since that would change the list during this walk.
    for (EffectWatch* watch : self.watches_) {
        watch->onPlayed_(sound);
    }
    // An idle effect object is reused; a new one is made only when all are playing.
    engine::SceneObject* go = nullptr;
    for (const auto& child : self.sfxGo->Children()) {
        if (!child->ActiveSelf() && !child->IsDestroyPending()) {
            go = child.get();
            break;
        }
    }
    sfxCtrl* ctrl = nullptr;
    if (go) {
        ctrl = go->GetComponent<sfxCtrl>();
    } else {
        go = &self.sfxGo->CreateChild("");
        // Made inactive so that activation comes last, after the clip is set, just as for a reused
        // object.
        go->SetActive(false);
        go->sizeDelta = {0, 0};
        ctrl = &go->AddComponent<sfxCtrl>();
    }
    auto it = allMusic.find(sound);
    // An unknown name sets null, so a reused object does not keep its previous clip.
    ctrl->sfx = it != allMusic.end() ? it->second : nullptr;
    self.sfxs_.push_back(go);
    go->SetActive(true);
}

void AudioSystem::RemoveEffect(engine::SceneObject* GO) {
    auto& list = System().sfxs_;
    auto it = std::find(list.begin(), list.end(), GO);
    // An object not on the list is ignored, so removing one twice does nothing.
    if (it != list.end()) {
        list.erase(it);
    }
}
