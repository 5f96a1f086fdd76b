#include "engine/web/WebAudioDevice.h"

extern "C" {
// backend.js
void merrow_audio_open();
void merrow_audio_clip(int handle, const int16_t* samples, int count, int rate);
void merrow_audio_play(int handle);
}

namespace engine::web {

WebAudioDevice::WebAudioDevice(Maker maker) : maker_(std::move(maker)) {}

int WebAudioDevice::Load(const std::string& name) {
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

void WebAudioDevice::Play(int handle) {
    if (handle >= 0 && static_cast<size_t>(handle) < made_) {
        merrow_audio_play(handle);
    }
}

bool WebAudioDevice::MakeNext() {
    // Making the page's audio context stops the page for a long moment in some browsers (a tenth
    // of a second in chromium): it is the first step of the making, not of the start.
    if (!opened_) {
        opened_ = true;
        merrow_audio_open();
        return true;
    }
    if (made_ >= names_.size()) {
        return false;
    }
    int rate = 0;
    std::vector<int16_t> samples = maker_ ? maker_(names_[made_], rate) : std::vector<int16_t>();
    if (!samples.empty() && rate > 0) {
        merrow_audio_clip(static_cast<int>(made_), samples.data(), static_cast<int>(samples.size()),
                          rate);
    }
    ++made_;
    return true;
}

}  // namespace engine::web
