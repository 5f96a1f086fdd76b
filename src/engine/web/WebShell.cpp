/*
 * Passes the shell's messages and addresses straight on to ShowOverlay and OpenTab.
 */
#include "engine/web/WebShell.h"

#include "engine/web/WebPage.h"

namespace engine::web {

void WebShell::ShowMessage(const std::string& title, const std::string& text) {
    ShowOverlay(title, text);
}

bool WebShell::OpenUrl(const std::string& url) {
    return OpenTab(url);
}

}  // namespace engine::web
