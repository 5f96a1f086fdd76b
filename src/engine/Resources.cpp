#include "engine/Resources.h"

#include <filesystem>

#include "engine/File.h"

namespace engine {

void Resources::RegisterTemplate(std::string path, Template build) {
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
    std::error_code ec;
    for (const std::string& root : assetRoots_) {
        std::filesystem::path p = std::filesystem::path(root) / std::string(relative);
        if (std::filesystem::is_regular_file(p, ec)) {
            return p.string();
        }
        if (!p.has_extension()) {
            std::filesystem::path txt = p;
            txt += ".txt";
            if (std::filesystem::is_regular_file(txt, ec)) {
                return txt.string();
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
    std::error_code ec;
    for (const std::string& root : soundRoots_) {
        std::filesystem::path p = std::filesystem::path(root) / std::string(folder);
        if (std::filesystem::is_directory(p, ec)) {
            return LoadClipsFromFolder(p.string(), device);
        }
    }
    return {};
}

}  // namespace engine
