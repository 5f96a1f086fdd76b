#pragma once
// The facts of the platform the game runs on. Phones are targets of the design: the desktop
// build can play either phone's part (`--platform`), so every branch of behaviour runs here.

#include <string>

namespace engine {

enum class PlatformKind { Android, IOS, Desktop };

struct Platform {
    PlatformKind kind = PlatformKind::Desktop;
    // Where the application may keep files: the user's data folder on the desktop.
    std::string persistentDataPath;
    // The application's data directory; on the desktop the same folder (never the install
    // folder, which may be read-only).
    std::string dataPath;
    int targetFrameRate = 60;
    // A touch screen where the platform is otherwise the desktop's (the browser on a phone):
    // the board then reads its first touch as a phone does.
    bool touchScreen = false;

    bool IsIOS() const { return kind == PlatformKind::IOS; }
    bool IsAndroid() const { return kind == PlatformKind::Android; }
    // The desktop takes the branches meant for the development editor.
    bool IsEditor() const { return kind == PlatformKind::Desktop; }
    static const char* Name(PlatformKind k) {
        return k == PlatformKind::Android ? "android" : k == PlatformKind::IOS ? "ios" : "desktop";
    }
};

}  // namespace engine
