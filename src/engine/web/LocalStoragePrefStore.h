#pragma once
// The browser's preference store: the whole key set kept as one JSON object in one item of the
// origin's localStorage, rewritten synchronously on every set. A set is then all or nothing
// (the browser replaces an item whole or not at all) and is kept the moment it returns, so a
// tab closed right after loses nothing. When storage is off, or full, the game goes on with the
// entries in memory; the item keeps what it last held, and the console says so once.

#include <string>
#include <utility>
#include <vector>

#include "engine/PrefStore.h"

namespace engine::web {

class LocalStoragePrefStore : public MemoryPrefStore {
public:
    // `item` is the localStorage key that holds the whole set.
    explicit LocalStoragePrefStore(std::string item);

    using PrefStore::Set;
    void Set(const std::vector<std::pair<std::string, std::string>>& entries) override;
    // Every set is already written.
    void Flush() override {}

private:
    void Warn(const std::string& line);

    std::string item_;
    bool available_ = true;
    bool warned_ = false;
};

}  // namespace engine::web
