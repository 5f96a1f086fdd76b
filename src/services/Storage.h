#pragma once
// The game's signed settings: every value is stored under "key_<type>" with its signature under
// "key_<type>_s" (MD5 of mixing key + value + mixing key, lower-case hex), so a value edited
// outside the game, or signed with another mixing key, reads as the caller's default.

#include <string>

class Storage {
public:
    static constexpr const char* TypeInfos = "useInfo";
    static constexpr const char* TypeSound = "sound";
    static constexpr const char* TypeRefuseNotification = "refusenotification";
    static constexpr const char* TypeLocalization = "localization";
    static constexpr const char* TypeGameData = "gameData";
    static constexpr const char* TypeVersion = "version";
    static constexpr const char* CurVersion = "1.0";

    // The mixing key placed around every value when it is signed.
    static thread_local std::string iemi;

    // The mixing key becomes `iemi` followed by the store salt; the version entry is made sure.
    static void Init(const std::string& iemi);
    // 32 lower-case hex digits.
    static std::string md5(const std::string& input);
    // The stored value when its signature matches, otherwise the default; never writes.
    static std::string ReadConfig(const std::string& type, const std::string& defaultValue);
    // The value and its signature go to the store in one set, so a crash never leaves a value
    // beside the signature of another.
    static void WriteConfig(const std::string& type, const std::string& value);
    // Asks the platform store to write its pending changes now.
    static void SaveConfig();
    // The mixing key back to the salt alone, as before Init.
    static void ResetState();
};
