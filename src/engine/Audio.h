#pragma once
// Sound effects: clips with a length, played once through an audio device. The silent device
// stands in where there is no sound card (CI machines, headless runs) so the game goes on.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AudioClip {
    std::string name;
    std::string path;
    float length = 0;  // seconds
    int handle = -1;   // the device's own id for the loaded clip
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Prepares a clip for playing; returns the device's handle, or -1 when it cannot.
    virtual int Load(const std::string& path) = 0;
    virtual void Play(int handle) = 0;
    virtual bool IsSilent() const = 0;
};

class SilentAudio : public AudioDevice {
public:
    int Load(const std::string&) override { return -1; }
    void Play(int) override { ++plays_; }
    bool IsSilent() const override { return true; }
    int Plays() const { return plays_; }

private:
    int plays_ = 0;
};

// The length in seconds of a PCM WAVE file, or a negative value when it is not one.
float WavLength(const std::string& path);

// Loads every WAVE clip of a folder, sorted by name; missing folders give none.
std::vector<AudioClipPtr> LoadClipsFromFolder(const std::string& folder, AudioDevice& device);

// Plays one clip once, as a component of a short-lived object.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    void Play();
};

}  // namespace engine
