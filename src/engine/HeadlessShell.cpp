#include "engine/HeadlessShell.h"

#include "engine/Log.h"

namespace engine {

namespace {

// A message may hold line breaks; the log keeps one line per message.
std::string OneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return out;
}

}  // namespace

void HeadlessShell::ShowMessage(const std::string& title, const std::string& text) {
    log_.Write("merrow: message: " + OneLine(title) + ": " + OneLine(text));
}

bool HeadlessShell::OpenUrl(const std::string& url) {
    log_.Write("merrow: open " + OneLine(url));
    return true;
}

}  // namespace engine
