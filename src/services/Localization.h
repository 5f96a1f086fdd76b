#pragma once
// Every text the player reads: one table with a row per key and a column per language, loaded
// once at start-up in the device's language (asked of the host).

#include <map>
#include <string>
#include <vector>

class Localization {
public:
    static constexpr int kLanguages = 12;

    int curIndex = 0;
    std::vector<std::string> langs;
    std::map<std::string, std::vector<std::string>, std::less<>> langData;

    static Localization& getInstance();
    static void ResetState();

    // Detects the language (asking the host) and loads the table.
    void Init();
    // The key's text in the current language; the default for an unknown key, or for a row
    // that has no cell for this language.
    std::string getLocalString(const std::string& key, const std::string& defaultText) const;
    // The same as shown: the table writes a line break as a backslash and an n.
    std::string ShownText(const std::string& key, const std::string& defaultText) const {
        return WithLineBreaks(getLocalString(key, defaultText));
    }
    static std::string WithLineBreaks(const std::string& text);

    // The language index of a device language code, on iOS or on every other platform.
    static int LanguageIndex(const std::string& code, bool ios);
    // Loads a table from its text (the first row is the header).
    void Load(const std::vector<std::vector<std::string>>& rows);
    // A short language tag for the current index ("en", "ja", "zh-tw" ...), for picking fonts.
    std::string FontLanguage() const;
};
