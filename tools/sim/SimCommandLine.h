#pragma once
// The command line of merrow-sim, parsed strictly: a typo is a one-line error, never a
// silently different run.

#include <string>
#include <vector>

#include "SimSettings.h"

class SimCommandLine {
public:
    // Parses the arguments after the program name; false with a one-line reason.
    static bool Parse(const std::vector<std::string>& args, SimSettings& out, bool& help,
                      std::string& error);
    static const char* Usage();
};
