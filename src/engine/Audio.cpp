#include "engine/Audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/File.h"

namespace engine {

namespace {

uint32_t ReadU32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

float WavLength(const std::string& path) {
    File in(path, "rb");
    if (!in) {
        return -1;
    }
    unsigned char header[12];
    if (!in.ReadExactly(header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return -1;
    }
    uint32_t byteRate = 0;
    // Walk the chunks for the format and the data size; other chunks are skipped.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.ReadExactly(chunk, 8)) {
            return -1;
        }
        uint32_t size = ReadU32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.ReadExactly(fmt, 16)) {
                return -1;
            }
            byteRate = ReadU32(fmt + 8);
            (void)ReadU16(fmt);
            in.Skip(int64_t{size} - 16 + (size & 1));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return byteRate == 0 ? -1 : static_cast<float>(size) / static_cast<float>(byteRate);
        } else {
            in.Skip(int64_t{size} + (size & 1));
        }
    }
    return -1;
}

std::vector<AudioClipPtr> LoadClipsFromFolder(const std::string& folder, AudioDevice& device) {
    std::vector<AudioClipPtr> clips;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return clips;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".wav") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        float length = WavLength(f.string());
        if (length < 0) {
            continue;
        }
        auto clip = std::make_shared<AudioClip>();
        clip->name = f.stem().string();
        clip->path = f.string();
        clip->length = length;
        clip->handle = device.Load(clip->path);
        clips.push_back(std::move(clip));
    }
    return clips;
}

void AudioSource::Play() {
    if (clip) {
        Engine::Current().audio().Play(clip->handle);
    }
}

}  // namespace engine
