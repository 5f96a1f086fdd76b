/*
 * Finds the WAVE files of a folder, works out their lengths from their headers and loads them into
 * the audio device. Each clip keeps the device's handle, which AudioSource passes back to play it.
 * A file whose length cannot be read is left out.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/Engine.h"
#include "engine/File.h"
#include "engine/Paths.h"

namespace engine {

namespace {

// Builds the value from little-endian bytes, whatever the host's own order. The top byte is cast
// first because shifting it as an int could reach the sign bit.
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
    // Stays 0 until a format chunk is read, so a data chunk that comes first gives -1.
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
            // Chunks are padded to an even size: a format chunk of 18 bytes leaves 2 to skip, and
            // an odd size adds one pad byte.
            in.Skip(int64_t{size} - 16 + (size & 1));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Size over bytes per second: 88200 bytes at 176400 per second last 0.5 seconds.
            return byteRate == 0 ? -1 : static_cast<float>(size) / static_cast<float>(byteRate);
        } else {
            in.Skip(int64_t{size} + (size & 1));
        }
    }
    return -1;
}

std::vector<AudioClipPtr> LoadClipsFromFolder(const std::string& folder, AudioDevice& device) {
    std::vector<AudioClipPtr> clips;
    if (!Paths::IsFolder(folder)) {
        return clips;
    }
    std::vector<std::string> files;
    for (const std::string& name : Paths::Names(folder)) {
        std::string path = Paths::Join(folder, name);
        if (Paths::Extension(name) == ".wav" && Paths::IsFile(path)) {
            files.push_back(std::move(path));
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        float length = WavLength(f);
        if (length < 0) {
            continue;
        }
        auto clip = std::make_shared<AudioClip>();
        clip->name = Paths::Stem(f);
        clip->path = f;
        clip->length = length;
        // A clip the device cannot load stays in the list, with its length and a handle of -1.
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
