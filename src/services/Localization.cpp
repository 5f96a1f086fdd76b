/*
 * Turns the host's language code into a column number and looks texts up by key in that column.
 * Init sets curIndex first and then fills the map through Load; until the map is filled,
 * getLocalString gives the caller's default. The candidate lists, the table's columns and the font
 * tags share one numbering, so a language added or moved in one must change in all.
 */
#include "services/Localization.h"

#include "bridge/TarnNative.h"
#include "engine/Engine.h"
#include "pieces/Res.h"
#include "services/CSVReader.h"

namespace {

struct Candidate {
    const char* code;
    int index;
};

constexpr Candidate kIosCandidates[] = {
    {"en", 0}, {"fr", 1},      {"de", 2},    {"it", 3},      {"es", 4},  {"pt", 5},  {"ja", 6},
    {"ko", 7}, {"zh-Hans", 8}, {"zh-HK", 9}, {"zh-Hant", 9}, {"ru", 10}, {"id", 11},
};
constexpr Candidate kOtherCandidates[] = {
    {"en", 0}, {"fr", 1},    {"de", 2},    {"it", 3},    {"es", 4},    {"pt", 5},  {"ja", 6},
    {"ko", 7}, {"zh_CH", 8}, {"zh_CN", 8}, {"zh_TW", 9}, {"zh_HK", 9}, {"ru", 10}, {"in", 11},
};

// One table per thread. ResetState assigns over it in place, so references handed out earlier stay
// valid.
Localization& Table() {
    static thread_local Localization instance;
    return instance;
}

}  // namespace

Localization& Localization::getInstance() {
    return Table();
}

void Localization::ResetState() {
    Table() = Localization();
}

int Localization::LanguageIndex(const std::string& code, bool ios) {
    char separator = ios ? '-' : '_';
    auto matches = [&](const std::string& c) {
        // Takes the bare code or one with a further part after it: on iOS "en-US" contains "en-"
        // and gives 0, and "zh-Hant-TW" gives 9. A bare "zh" matches no entry and ends as 0,
        // English.
        return code == c || code.find(c + separator) != std::string::npos;
    };
    if (ios) {
        for (const Candidate& c : kIosCandidates) {
            if (matches(c.code)) {
                return c.index;
            }
        }
    } else {
        for (const Candidate& c : kOtherCandidates) {
            if (matches(c.code)) {
                return c.index;
            }
        }
    }
    return 0;
}

void Localization::Init() {
    std::string code =
        com::tarn::TarnNative::invokeNative(com::tarn::TarnNative::TN_GETLANGUAGE, "");
    curIndex = LanguageIndex(code, engine::Engine::Current().platform.IsIOS());
    Load(CSVReader::ReadCSVData(Res::DATA_LOCALIZATION, 0));
}

void Localization::Load(const std::vector<std::vector<std::string>>& rows) {
    langs.clear();
    langData.clear();
    if (rows.empty()) {
        return;
    }
    for (size_t i = 1; i < rows[0].size(); ++i) {
        langs.push_back(rows[0][i]);
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // The first row of a key wins; a later duplicate is an editing slip, not an override.
        if (row.empty() || langData.count(row[0]) != 0) {
            continue;
        }
        // The key cell is dropped, so cell 0 is the first language: a row of key, A, B keeps A at
        // 0 and B at 1.
        langData.emplace(row[0], std::vector<std::string>(row.begin() + 1, row.end()));
    }
}

std::string Localization::getLocalString(const std::string& key,
                                         const std::string& defaultText) const {
    auto it = langData.find(key);
    if (it == langData.end() || curIndex < 0 ||
        static_cast<size_t>(curIndex) >= it->second.size()) {
        return defaultText;
    }
    // An empty cell counts as a text and comes back empty; only a missing one gives the default.
    return it->second[static_cast<size_t>(curIndex)];
}

std::string Localization::WithLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no n after it and is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string Localization::FontLanguage() const {
    static const char* const kTags[] = {"en", "fr", "de",    "it",    "es", "pt",
                                        "ja", "ko", "zh-cn", "zh-tw", "ru", "id"};
    return curIndex >= 0 && curIndex < kLanguages ? kTags[curIndex] : "en";
}
