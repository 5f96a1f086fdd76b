/*
 * Carries calls between the engine and the page's JavaScript in both directions. Outgoing
 * functions turn C++ strings and flags into the plain pointers and integers the merrow_js_ imports
 * take. The merrow_page_ exports come the other way: each looks up its callback in one shared
 * PageHandlers, which PreparePage fills, and does nothing or gives a default answer when that
 * callback is empty. Strings returned as char* live on the malloc heap and change owner as they
 * cross: Take frees those coming in, Give allocates those going out.
 */
#include "engine/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

extern "C" {
// page.js
void merrow_js_prepare_page(int width, int height);
char* merrow_js_query();
char* merrow_js_language();
int merrow_js_touch_screen();
void merrow_js_started();
void merrow_js_screen_size(int* width, int* height);
void merrow_js_offer_run();
void merrow_js_console(const char* text, int warning);
char* merrow_js_storage_read(const char* key, int* status);
int merrow_js_storage_write(const char* key, const char* value);
void merrow_js_overlay(const char* title, const char* text);
int merrow_js_open_tab(const char* url);
void merrow_js_share(const char* text, const uint8_t* png, int size, const char* name,
                     const char* savedTitle, const char* pictureNotice, const char* textNotice);
void merrow_js_first_frame();
void merrow_js_mark(const char* name);
}

namespace engine::web {

namespace {

// The page's handlers: there is one page, and the browser calls back into it by name.
PageHandlers& Handlers() {
    // Built on first use, so the exports can ask for it whatever the order of static
    // initialisation.
    static PageHandlers handlers;
    return handlers;
}

// Takes a string made by page.js on the wasm heap.
std::string Take(char* p) {
    std::string s = p ? p : "";
    // The copy must be made first, as p is gone after this. A null p gives an empty string, and
    // free accepts null.
    std::free(p);
    return s;
}

// Nothing here frees the result: it passes to the JavaScript caller. The terminator is copied too,
// so "{}" takes 3 bytes. Null when the allocation fails.
char* Give(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) {
        std::memcpy(p, s.c_str(), s.size() + 1);
    }
    return p;
}

}  // namespace

void PreparePage(PageHandlers handlers, int width, int height) {
    // Read before the move below, since a moved-from std::function may no longer tell whether it
    // held a callback.
    bool run = static_cast<bool>(handlers.run);
    // Stored before the page is prepared, so an event delivered from then on finds its callback.
    Handlers() = std::move(handlers);
    merrow_js_prepare_page(width, height);
    if (run) {
        merrow_js_offer_run();
    }
}

std::vector<std::pair<std::string, std::string>> QueryParameters() {
    std::vector<std::pair<std::string, std::string>> out;
    // The flavour of JSON the rest of the game uses: a second one would be linked in whole.
    auto pairs = nlohmann::ordered_json::parse(Take(merrow_js_query()), nullptr, false);
    // The parse is told not to throw: malformed text gives a discarded value, which is no array,
    // and so an empty result.
    if (!pairs.is_array()) {
        return out;
    }
    for (const auto& pair : pairs) {
        // Entries of another shape are skipped singly: [["a","1"],["b"]] gives just a=1.
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
            out.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
    }
    return out;
}

std::string NavigatorLanguage() {
    return Take(merrow_js_language());
}

void ScreenSize(int& width, int& height) {
    merrow_js_screen_size(&width, &height);
}

bool TouchScreen() {
    return merrow_js_touch_screen() != 0;
}

void GameStarted() {
    merrow_js_started();
}

void ConsoleLine(const std::string& line) {
    merrow_js_console(line.c_str(), 0);
}

void ConsoleWarning(const std::string& line) {
    merrow_js_console(line.c_str(), 1);
}

std::optional<std::string> StorageRead(const std::string& key, bool& available) {
    int status = 0;
    char* value = merrow_js_storage_read(key.c_str(), &status);
    // Negative means no storage, zero a missing item, positive a value. A status of 0 therefore
    // gives nullopt with `available` true, and an item stored as an empty string still comes back
    // as a value.
    available = status >= 0;
    if (status <= 0) {
        return std::nullopt;
    }
    return Take(value);
}

bool StorageWrite(const std::string& key, const std::string& value) {
    return merrow_js_storage_write(key.c_str(), value.c_str()) != 0;
}

void ShowOverlay(const std::string& title, const std::string& text) {
    merrow_js_overlay(title.c_str(), text.c_str());
}

bool OpenTab(const std::string& url) {
    return merrow_js_open_tab(url.c_str()) != 0;
}

void Share(const std::string& text, const std::vector<uint8_t>& png, const std::string& fileName,
           const std::string& savedTitle, const std::string& pictureNotice,
           const std::string& textNotice) {
    merrow_js_share(text.c_str(), png.data(), static_cast<int>(png.size()), fileName.c_str(),
                    savedTitle.c_str(), pictureNotice.c_str(), textNotice.c_str());
}

void Mark(const char* name) {
    merrow_js_mark(name);
}

void FirstFrameDrawn() {
    merrow_js_first_frame();
}

}  // namespace engine::web

// The page's events, called by page.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void merrow_page_visibility(int hidden) {
    if (auto& f = engine::web::Handlers().visibility) {
        f(hidden != 0);
    }
}

EMSCRIPTEN_KEEPALIVE int merrow_page_back() {
    auto& f = engine::web::Handlers().back;
    // No callback counts as false, so the page is not left.
    return f && f() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void merrow_page_storage_lost() {
    if (auto& f = engine::web::Handlers().storageLost) {
        f();
    }
}

EMSCRIPTEN_KEEPALIVE char* merrow_page_dump() {
    auto& f = engine::web::Handlers().dump;
    return engine::web::Give(f ? f() : std::string("{}"));
}

EMSCRIPTEN_KEEPALIVE char* merrow_page_run(const char* line) {
    // A null line runs as an empty command. The refusal below travels as the same kind of text as
    // a command's own error, so the caller has one string to check.
    auto& f = engine::web::Handlers().run;
    return engine::web::Give(f ? f(line ? line : "")
                               : std::string("the page was not opened for tests (testhook=1)"));
}
}
