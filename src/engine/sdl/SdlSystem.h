#pragma once
// Initialises the SDL libraries for the life of the object: video only for a window, text
// always (headless screenshots use it too). SDL_image is loaded when first needed (SdlImage.h)
// and ended here.

#include <string>

namespace engine::sdl {

class SdlSystem {
public:
    // `video` asks for the video subsystem; on failure `Ok()` is false and `Error()` says why.
    explicit SdlSystem(bool video);
    ~SdlSystem();
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

private:
    bool ok_ = false;
    bool ttf_ = false;
    std::string error_;
};

}  // namespace engine::sdl
