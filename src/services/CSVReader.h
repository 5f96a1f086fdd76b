#pragma once
// Reads a bar-separated text resource into rows of cells: lines split at line feeds (a carriage
// return before one is dropped), empty lines skipped, cells split at every "|" with no quoting.

#include <string>
#include <string_view>
#include <vector>

class CSVReader {
public:
    using Rows = std::vector<std::vector<std::string>>;

    // `startLine` is 0-based and counts lines before empty ones are skipped. A missing
    // resource gives no rows.
    static Rows ReadCSVData(const std::string& resPath, int startLine);
    // The same for a text already in memory.
    static Rows Split(std::string_view text, int startLine);
};
