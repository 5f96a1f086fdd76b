#pragma once
// The game's resources: templates of scene objects by path ("prefabs/dot"), text resources and
// pictures from the assets folder, and every clip of a sound folder.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class SceneObject;

class Resources {
public:
    // Builds a new object tree under `parent` and returns its root.
    using Template = std::function<SceneObject&(SceneObject& parent)>;

    void SetAssetRoots(std::vector<std::string> roots) { assetRoots_ = std::move(roots); }
    const std::vector<std::string>& AssetRoots() const { return assetRoots_; }
    void SetSoundRoots(std::vector<std::string> roots) { soundRoots_ = std::move(roots); }
    // The clips of a sound folder that are made rather than read (the browser synthesises
    // them): their names and lengths, in order. The device is handed each name to load.
    void SetMadeClips(std::string folder, std::vector<std::pair<std::string, float>> clips) {
        madeFolder_ = std::move(folder);
        madeClips_ = std::move(clips);
    }

    void RegisterTemplate(std::string path, Template build);
    bool HasTemplate(std::string_view path) const;
    // Null when no template is registered under the path.
    SceneObject* Instantiate(std::string_view path, SceneObject& parent) const;

    // The full path of an asset file, or empty when none of the roots holds it. A path without
    // an extension also matches the same name with ".txt".
    std::string Resolve(std::string_view relative) const;
    std::optional<std::string> LoadText(std::string_view relative) const;
    // Every clip of a sound folder (e.g. "music/"): the made clips of that folder, or the files
    // found in the sound roots.
    std::vector<AudioClipPtr> LoadClips(std::string_view folder, AudioDevice& device) const;

private:
    std::vector<std::string> assetRoots_;
    std::vector<std::string> soundRoots_;
    std::string madeFolder_;
    std::vector<std::pair<std::string, float>> madeClips_;
    std::map<std::string, Template, std::less<>> templates_;
};

}  // namespace engine
