#include "services/CSVReader.h"

#include "engine/Engine.h"

CSVReader::Rows CSVReader::ReadCSVData(const std::string& resPath, int startLine) {
    std::optional<std::string> text = engine::Engine::Current().resources.LoadText(resPath);
    if (!text) {
        engine::Engine::Current().log.WarnOnce(
            "csv" + resPath,
            "merrow: missing text resource " + resPath +
                " (looked for it in the assets folders); texts keep their defaults");
        return {};
    }
    return Split(*text, startLine);
}

CSVReader::Rows CSVReader::Split(std::string_view text, int startLine) {
    Rows rows;
    int index = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        // A file saved with Windows line ends must not carry a carriage return at the end of
        // every text of the last column. A byte-order mark stays: it can only sit in the first
        // cell of the first line, the header's unused key heading.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (index >= startLine && !line.empty()) {
            std::vector<std::string> cells;
            size_t c = 0;
            while (true) {
                size_t bar = line.find('|', c);
                if (bar == std::string_view::npos) {
                    cells.emplace_back(line.substr(c));
                    break;
                }
                cells.emplace_back(line.substr(c, bar - c));
                c = bar + 1;
            }
            rows.push_back(std::move(cells));
        }
        ++index;
        if (end == text.size()) {
            break;
        }
        pos = end + 1;
    }
    return rows;
}
