#pragma once
// The shell of the browser build: a message is an overlay on the page that the game runs on
// under (a browser's alert would stop it), and an address opens in a new tab.

#include <string>

#include "engine/Shell.h"

namespace engine::web {

class WebShell : public Shell {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
    bool OpenUrl(const std::string& url) override;
};

}  // namespace engine::web
