#pragma once
// The shell of the windowed desktop build: SDL's simple message box and the platform's handler
// for web addresses.

#include <string>

#include "engine/Shell.h"

namespace engine::sdl {

class SdlShell : public Shell {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
    bool OpenUrl(const std::string& url) override;
};

}  // namespace engine::sdl
