#pragma once
// The host layer of the browser build. It answers the same codes as the desktop host and keeps
// its leaderboard and notices the same way (StoreHost); what a browser does otherwise is its
// own: the language comes from the browser, the leaderboard shows in an overlay on the page, a
// result is shared through the Web Share API (or downloaded, with its text copied), pages open in a
// new tab, analytics go to the console, and leaving the game does nothing (a page is left by the
// browser, not by the game).

#include <string>
#include <string_view>

#include "engine/Platform.h"
#include "host/StoreHost.h"

namespace host {

class WebHost : public StoreHost {
public:
    // `lang` overrides the browser's language when not empty (the lang parameter).
    WebHost(std::string lang, engine::PlatformKind platform);

protected:
    std::string DeviceLanguage() const override;
    void Share(std::string_view payload) override;
    void Analytics(int code, std::string_view payload) override;
    void LeaveGame() override {}
};

}  // namespace host
