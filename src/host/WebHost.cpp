/*
 * Connects the host interface to the page through the engine::web calls. The browser's language
 * passes through BrowserLanguage and then PlatformLanguage, so it reaches the base class in the
 * platform's form. A share payload is parsed, joined by its picture bytes and the player's texts,
 * and handed over in one call.
 */
#include "host/WebHost.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/File.h"
#include "engine/Paths.h"
#include "engine/web/WebPage.h"
#include "host/BrowserLanguage.h"
#include "services/TextKeys.h"

namespace host {

WebHost::WebHost(std::string lang, engine::PlatformKind platform)
    : StoreHost(std::move(lang), platform) {}

std::string WebHost::DeviceLanguage() const {
    return PlatformLanguage(BrowserLanguage(engine::web::NavigatorLanguage()), Platform());
}

void WebHost::Share(std::string_view payload) {
    std::optional<ShareRequest> request = ParseShare(payload);
    // A payload that is not a JSON object shares nothing; one without a readable picture still
    // goes on, with png left empty.
    if (!request) {
        return;
    }
    const std::string& image = request->image;
    // The picture is the game's own capture in the page's memory; it is only read, and only
    // when the path names a regular file.
    std::vector<uint8_t> png;
    if (!image.empty() && engine::Paths::IsFile(image)) {
        if (std::optional<std::string> bytes = engine::File::ReadAll(image)) {
            png.assign(bytes->begin(), bytes->end());
        }
    }
    // Built once, so the file name and the name shown in the message agree.
    std::string name = ShareStem() + ".png";
    engine::web::Share(
        request->text, png, name, HostText(TextKey::txtShare, "Share"),
        HostText(TextKey::txtHostSharePicture, "Picture saved to your downloads:") + "\n" + name,
        HostText(TextKey::txtHostShareCopied, "Text copied: paste it where you like."));
}

void WebHost::Analytics(int code, std::string_view payload) {
    engine::web::ConsoleLine("merrow analytics " + std::to_string(code) + " " +
                             std::string(payload));
}

}  // namespace host
