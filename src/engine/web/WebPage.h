#pragma once
// The page the browser build runs in, as the engine sees it: the canvas made to fill the
// viewport, the address's query, the browser's language and touch screen, the console, the
// origin's local storage, an overlay for messages, new tabs, sharing, and the page's events
// (hidden or shown, the back button) and the test hook, handed to the application as calls.
// Everything here is a thin call into the page's JavaScript (WebPage.cpp).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::web {

// What the page reports to the application. Each is called from a browser event, outside any
// frame; `visibility` synchronously, so a save made there is written before the page may go.
struct PageHandlers {
    std::function<void(bool hidden)> visibility;
    // The browser's back button; true when the page is to be left instead (the game's first
    // screen, where back leaves as on any web page).
    std::function<bool()> back;
    // Neither of the store's copies took a write, or the browser stores nothing: called once.
    std::function<void()> storageLost;
    // The test hook (window.merrow): the state as JSON text, and one script command run
    // (returns the error text or ""); without `run` the page offers only the dump.
    std::function<std::string()> dump;
    std::function<std::string(const std::string& line)> run;
};

// Styles the canvas to fill the viewport (or `width` x `height` CSS pixels when both are
// given), turns off the page's own scrolling, zooming and pulling, asks for persistent storage,
// and starts delivering the page's events to `handlers`.
void PreparePage(PageHandlers handlers, int width = 0, int height = 0);

// The address's query parameters, in order, decoded.
std::vector<std::pair<std::string, std::string>> QueryParameters();
// navigator.language, e.g. "fr-FR"; empty when the browser says nothing.
std::string NavigatorLanguage();
// The screen's size in CSS pixels (0 x 0 when the browser does not say).
void ScreenSize(int& width, int& height);
// Whether the device has a touch screen (the phone's way of reading the board then applies).
bool TouchScreen();
// Tells the page that the game has drawn its first frame: from then on the page's being away
// (hidden, held sideways, given up to another tab) reaches the game, starting with the present
// state.
void GameStarted();

// One line in the browser's console.
void ConsoleLine(const std::string& line);
void ConsoleWarning(const std::string& line);

// localStorage. Read gives nullopt for a missing item; `available` is false when storage is
// switched off or refused. Write is false when the item could not be written (quota full,
// storage off); the item then keeps what it held.
std::optional<std::string> StorageRead(const std::string& key, bool& available);
bool StorageWrite(const std::string& key, const std::string& value);

// A message over the game, closed by a tap; the game runs on under it.
void ShowOverlay(const std::string& title, const std::string& text);
// Opens an address in a new tab; false when the browser refused.
bool OpenTab(const std::string& url);
// Shares a picture and a text through the Web Share API where the browser offers it; otherwise
// downloads the picture as `fileName` and copies the text, and says so under `savedTitle`:
// `pictureNotice` for the download, `textNotice` for the copy, each when it happened.
void Share(const std::string& text, const std::vector<uint8_t>& png, const std::string& fileName,
           const std::string& savedTitle, const std::string& pictureNotice,
           const std::string& textNotice);

// A named point of the start on the page's performance timeline (performance.mark, named
// "merrow:" + name), for measuring where the time to the first frame goes.
void Mark(const char* name);

// Marks the first drawn frame for the page (window.merrowFirstFrame, Module.onMerrowReady).
void FirstFrameDrawn();

}  // namespace engine::web
