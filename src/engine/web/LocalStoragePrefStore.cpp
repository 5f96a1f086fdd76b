#include "engine/web/LocalStoragePrefStore.h"

#include <nlohmann/json.hpp>

#include "engine/web/WebPage.h"

namespace engine::web {

LocalStoragePrefStore::LocalStoragePrefStore(std::string item) : item_(std::move(item)) {
    std::optional<std::string> text = StorageRead(item_, available_);
    if (!available_) {
        Warn(
            "merrow: storage is switched off in this browser; the game is kept until the page "
            "closes");
        return;
    }
    if (!text) {
        return;
    }
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        // Damaged text is kept aside, never overwritten, and the game starts with defaults.
        StorageWrite(item_ + ".corrupt", *text);
        Warn("merrow: the saved data could not be read and was kept as '" + item_ +
             ".corrupt'; starting afresh");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->is_string()) {
            Raw()[it.key()] = it->get<std::string>();
        }
    }
}

void LocalStoragePrefStore::Set(const std::vector<std::pair<std::string, std::string>>& entries) {
    MemoryPrefStore::Set(entries);
    if (!available_) {
        return;
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : Raw()) {
        j[k] = v;
    }
    // Invalid UTF-8 in a value must not make the whole set unwritable.
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!StorageWrite(item_, text)) {
        Warn(
            "merrow: the browser refused to store the game (storage full or switched off); "
            "playing on without saving");
    }
}

void LocalStoragePrefStore::Warn(const std::string& line) {
    if (!warned_) {
        warned_ = true;
        ConsoleWarning(line);
    }
}

}  // namespace engine::web
