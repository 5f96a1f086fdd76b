#pragma once
// The dump lines a run wrote to its trace. A killed run may leave its last line half written,
// so a line that does not parse is passed over.

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TextFiles.h"

inline std::vector<nlohmann::json> ReadTraceDumps(const std::string& path) {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(test::ReadText(path));
    std::string line;
    while (std::getline(lines, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) {
            dumps.push_back(j);
        }
    }
    return dumps;
}
