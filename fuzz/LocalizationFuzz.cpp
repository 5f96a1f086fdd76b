// The text table: any bytes split into rows of cells, loaded as the table, and every key looked
// up in every language (and in indices off the table), with what the split and the lookups
// promise checked.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "services/CSVReader.h"
#include "services/Localization.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "LocalizationFuzz: %s\n", what);
        std::abort();
    }
}

void CheckRows(const CSVReader::Rows& rows) {
    for (const auto& row : rows) {
        // A row comes from a line that is not empty, so it has at least one cell.
        Check(!row.empty(), "an empty row");
        for (const std::string& cell : row) {
            Check(cell.find('|') == std::string::npos, "a cell holds the separator");
            Check(cell.find('\n') == std::string::npos, "a cell holds a line feed");
        }
        Check(row.size() != 1 || !row[0].empty(), "a row of one empty cell");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    CSVReader::Rows rows = CSVReader::Split(text, 0);
    CheckRows(rows);
    // Skipping the header drops at most the first line's row.
    CSVReader::Rows body = CSVReader::Split(text, 1);
    CheckRows(body);
    Check(body.size() <= rows.size() && rows.size() - body.size() <= 1, "startLine skips more");

    Localization table;
    table.Load(rows);
    Check(rows.empty() || table.langs.size() + 1 == rows[0].size(), "header languages");
    Check(table.langData.size() + (rows.empty() ? 0 : 1) <= rows.size(), "more keys than rows");

    const std::string fallback =
        "\x01"
        "default";
    for (int index = -1; index <= Localization::kLanguages + 1; ++index) {
        table.curIndex = index;
        (void)table.FontLanguage();
        for (const auto& [key, cells] : table.langData) {
            std::string got = table.getLocalString(key, fallback);
            bool has = index >= 0 && static_cast<size_t>(index) < cells.size();
            Check(got == (has ? cells[static_cast<size_t>(index)] : fallback), "lookup");
        }
        // A key the table cannot hold (it has a separator) is never found.
        Check(table.getLocalString("no|key", fallback) == fallback, "lookup of a missing key");
    }
    // The first row of a key is the one kept.
    std::set<std::string_view> seen;
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (!seen.insert(row[0]).second) {
            continue;
        }
        auto it = table.langData.find(row[0]);
        Check(it != table.langData.end(), "a row's key is missing");
        Check(std::equal(it->second.begin(), it->second.end(), row.begin() + 1, row.end()),
              "a key's texts are not those of its first row");
    }

    // A language code taken from the input picks a column of the table or the first one.
    if (!rows.empty()) {
        for (bool ios : {false, true}) {
            int index = Localization::LanguageIndex(rows[0][0], ios);
            Check(index >= 0 && index < Localization::kLanguages, "language index");
        }
    }
    return 0;
}
