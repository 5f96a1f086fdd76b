/*
 * Keeps the preferences in an ordered map in memory, so nothing set here outlives the object and
 * Keys come out sorted.
 */
#include "engine/PrefStore.h"

namespace engine {

bool MemoryPrefStore::Has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::string MemoryPrefStore::Get(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

void MemoryPrefStore::Set(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Entries go in one by one, so the last of a repeated key wins.
    for (const auto& [k, v] : entries) {
        values_[k] = v;
    }
}

std::vector<std::string> MemoryPrefStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& kv : values_) {
        keys.push_back(kv.first);
    }
    return keys;
}

}  // namespace engine
