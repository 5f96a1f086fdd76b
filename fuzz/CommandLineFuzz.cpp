// The command line of the game: the input is split into words at white space (a NUL byte also
// ends a word, as it would in a real argument vector) and parsed as the arguments after the
// program's name. A refused line must say why; an accepted one must hold values in range.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "CommandLineFuzz: %s\n", what);
        std::abort();
    }
}

bool Separates(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (Separates(c)) {
            if (!word.empty()) {
                args.push_back(word);
                word.clear();
            }
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) {
        args.push_back(word);
    }

    app::Options options;
    std::string error;
    bool ok = app::ParseCommandLine(args, options, error);
    if (!ok) {
        Check(!error.empty(), "a refused command line gives no reason");
        return 0;
    }
    Check(options.width >= 64 && options.width <= 8192, "width out of range");
    Check(options.height >= 64 && options.height <= 8192, "height out of range");
    Check(!options.frames || *options.frames >= 0, "a negative frame count");
    // Parsing is a function of the words alone.
    app::Options again;
    std::string againError;
    Check(app::ParseCommandLine(args, again, againError), "the same words refused the second time");
    Check(again.width == options.width && again.height == options.height &&
              again.frames == options.frames && again.seed == options.seed &&
              again.clockUtcMicros == options.clockUtcMicros && again.platform == options.platform,
          "the same words parse differently");
    return 0;
}
