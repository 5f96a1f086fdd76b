#pragma once
// Sound through the browser's WebAudio. The clips are made in the page, not downloaded: a clip
// is loaded by name at once (its handle), and its samples are made later, one clip a call to
// MakeNext (a frame's spare time after the first frame), by the maker the application gives;
// the page's audio context is made by the first call. The context starts at the page's first
// touch, click or key, as browsers allow; a clip played before then, or before its samples are
// made, is not heard.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine::web {

class WebAudioDevice : public AudioDevice {
public:
    // The samples of the clip of that name (mono, 16-bit) at `rate` Hz; none when it cannot be
    // made.
    using Maker = std::function<std::vector<int16_t>(const std::string& name, int& rate)>;

    explicit WebAudioDevice(Maker maker);
    int Load(const std::string& name) override;
    void Play(int handle) override;
    bool IsSilent() const override { return false; }

    // Makes the audio context, or else the next clip not made yet; false when all are.
    bool MakeNext();
    bool Making() const { return !opened_ || made_ < names_.size(); }

private:
    Maker maker_;
    std::vector<std::string> names_;
    size_t made_ = 0;
    bool opened_ = false;
};

}  // namespace engine::web
