/*
 * Finds templates in a map and files by trying the root folders in the order they were given.
 * LoadText goes through Resolve, while LoadClips prefers the made clips and turns to the sound
 * roots only when those do not apply.
 */
#include "engine/Resources.h"

#include "engine/File.h"
#include "engine/Paths.h"

namespace engine {

void Resources::RegisterTemplate(std::string path, Template build) {
    // Registering a path again replaces its earlier template.
    templates_[std::move(path)] = std::move(build);
}

bool Resources::HasTemplate(std::string_view path) const {
    return templates_.find(path) != templates_.end();
}

SceneObject* Resources::Instantiate(std::string_view path, SceneObject& parent) const {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        return nullptr;
    }
    return &it->second(parent);
}

std::string Resources::Resolve(std::string_view relative) const {
    for (const std::string& root : assetRoots_) {
        std::string p = Paths::Join(root, relative);
        if (Paths::IsFile(p)) {
            return p;
        }
        // The ".txt" form is tried within each root before the next root: for "a", "a.txt" in the
        // first root beats "a" in the second.
        if (Paths::Extension(p).empty()) {
            std::string txt = p + ".txt";
            if (Paths::IsFile(txt)) {
                return txt;
            }
        }
    }
    return {};
}

std::optional<std::string> Resources::LoadText(std::string_view relative) const {
    std::string path = Resolve(relative);
    if (path.empty()) {
        return std::nullopt;
    }
    return File::ReadAll(path);
}

std::vector<AudioClipPtr> Resources::LoadClips(std::string_view folder, AudioDevice& device) const {
    // The folder must match as written: "music" does not find clips made for "music/".
    if (!madeClips_.empty() && folder == madeFolder_) {
        std::vector<AudioClipPtr> clips;
        for (const auto& [name, length] : madeClips_) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->path = name;
            clip->length = length;
            clip->handle = device.Load(name);
            clips.push_back(std::move(clip));
        }
        return clips;
    }
    for (const std::string& root : soundRoots_) {
        std::string p = Paths::Join(root, folder);
        if (Paths::IsFolder(p)) {
            // The first root that has the folder supplies all the clips; later roots are not
            // merged in, even if it turns out to be empty.
            return LoadClipsFromFolder(p, device);
        }
    }
    return {};
}

}  // namespace engine
