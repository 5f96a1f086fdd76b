#pragma once
// The desktop's own ways of telling the player something and of handing a page to the browser:
// a message box and opening an address. The desktop host uses them for the leaderboard, the
// share result and the store, rating and social pages; a headless run logs them instead.

#include <string>

namespace engine {

class Shell {
public:
    virtual ~Shell() = default;
    // Blocks until the player has read it, where the platform shows a box.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    // False when the address could not be handed to the platform.
    virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace engine
