#pragma once
// The browser's preference store: the whole key set kept as one JSON text, rewritten on every
// set to two copies (DurableStorage): localStorage synchronously, and IndexedDB, which is on disk
// once its transaction completes where localStorage may still be in the browser's memory when
// the browser is killed. Each text carries a generation, and the start reads the newer readable
// copy. A set is all or nothing in each copy (each replaces the whole text or nothing). When
// storage is off, or full, the game goes on with the entries in memory, and the player is told
// once.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/PrefStore.h"

namespace engine::web {

class LocalStoragePrefStore : public MemoryPrefStore {
public:
    // `item` is the key of the whole set in localStorage and in IndexedDB.
    explicit LocalStoragePrefStore(std::string item);

    using PrefStore::Set;
    void Set(const std::vector<std::pair<std::string, std::string>>& entries) override;
    // Every set is already written (IndexedDB's copy completes on its own).
    void Flush() override {}

private:
    void Warn(const std::string& line);

    std::string item_;
    bool available_ = true;
    bool warned_ = false;
    uint64_t generation_ = 0;
};

}  // namespace engine::web
