/*
 * Holds the counters that a player raises while it acts and that the test sums over several
 * worlds.
 */
#pragma once
// What a soak run did, added up over its worlds.

#include <cstdint>

struct SoakStats {
    int64_t games = 0;
    int64_t moves = 0;
    int64_t highlights = 0;
    int64_t removes = 0;
    int64_t undos = 0;
    int64_t revives = 0;
    int64_t pauses = 0;
    int64_t appPauses = 0;
    int64_t restarts = 0;
    int64_t continues = 0;
    int64_t frames = 0;

    // Adds field by field, so a new counter needs its own line here or it is lost from the sum.
    void Add(const SoakStats& o) {
        games += o.games;
        moves += o.moves;
        highlights += o.highlights;
        removes += o.removes;
        undos += o.undos;
        revives += o.revives;
        pauses += o.pauses;
        appPauses += o.appPauses;
        restarts += o.restarts;
        continues += o.continues;
        frames += o.frames;
    }
};
