#pragma once
// The tunable parameters by name, for changing them from the command line: every field of
// AdData, with its type, so that a value is checked before any game runs.

#include <string>

#include "SimSettings.h"

class AdData;

class ParamTable {
public:
    // Whether the name is a field and the value fits its type (true/false, or a 32-bit int).
    static bool Check(const ParamOverride& p, std::string& error);
    // Sets a checked value.
    static void Apply(const ParamOverride& p, AdData& data);
    // The field names, separated by spaces.
    static std::string Names();
};
