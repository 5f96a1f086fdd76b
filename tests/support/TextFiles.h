#pragma once
// Reading what a run left in files: a whole file as text, and how often a word occurs in it.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace test
