/*
 * Maps parameter names to AdData members through one table, which checking, setting and listing
 * all read. Check has to accept an override before Apply is called, because Apply reports no
 * errors. A parameter added to the table is picked up by all three.
 */
#include "ParamTable.h"

#include <cstdint>

#include "bridge/AdData.h"
#include "engine/ParseWhole.h"

namespace {

// Exactly one of the two member pointers is set in each row, and that choice decides whether the
// value is read as true/false or as a number.
struct Field {
    const char* name;
    bool AdData::*flag;
    int32_t AdData::*number;
};

// In declaration order.
constexpr Field kFields[] = {
    {"busyAd", &AdData::busyAd, nullptr},
    {"isReview", &AdData::isReview, nullptr},
    {"reviewTim", nullptr, &AdData::reviewTim},
    {"rankScope", nullptr, &AdData::rankScope},
    {"gameAdLevel", nullptr, &AdData::gameAdLevel},
    {"randomPauseAd", nullptr, &AdData::randomPauseAd},
    {"gameExtraLevel", nullptr, &AdData::gameExtraLevel},
    {"gameStartTipDeltaTime", nullptr, &AdData::gameStartTipDeltaTime},
    {"gameAddTipDeltaTime", nullptr, &AdData::gameAddTipDeltaTime},
    {"gameMaxTipDeltaTime", nullptr, &AdData::gameMaxTipDeltaTime},
    {"refreshDaily", &AdData::refreshDaily, nullptr},
};

const Field* Find(const std::string& name) {
    for (const Field& f : kFields) {
        if (name == f.name) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace

bool ParamTable::Check(const ParamOverride& p, std::string& error) {
    const Field* f = Find(p.name);
    if (!f) {
        error = "unknown parameter '" + p.name + "' (known: " + Names() + ")";
        return false;
    }
    if (f->flag) {
        if (p.value != "true" && p.value != "false") {
            error = "parameter " + p.name + " takes true or false, not '" + p.value + "'";
            return false;
        }
        return true;
    }
    // Parsed only to see whether it fits; Apply parses the text again.
    int32_t v;
    if (!engine::ParseWhole(p.value, v)) {
        error = "parameter " + p.name + " takes a 32-bit whole number, not '" + p.value + "'";
        return false;
    }
    return true;
}

void ParamTable::Apply(const ParamOverride& p, AdData& data) {
    const Field* f = Find(p.name);
    if (!f) {
        return;
    }
    if (f->flag) {
        // Any text other than "true" would become false here, which is why Check insists on the
        // two exact words.
        data.*(f->flag) = p.value == "true";
    } else {
        int32_t v = 0;
        engine::ParseWhole(p.value, v);
        data.*(f->number) = v;
    }
}

std::string ParamTable::Names() {
    std::string out;
    for (const Field& f : kFields) {
        // The separator goes before each name but the first, so none trails at the end.
        out += out.empty() ? "" : " ";
        out += f.name;
    }
    return out;
}
