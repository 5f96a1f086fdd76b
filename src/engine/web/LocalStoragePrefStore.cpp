#include "engine/web/LocalStoragePrefStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/web/DurableStorage.h"
#include "engine/web/WebPage.h"

namespace engine::web {

namespace {

// The flavour of JSON the rest of the game uses: a second one would be linked in whole.
using Json = nlohmann::ordered_json;

// A stored text: {"generation": N, "entries": {key: value}}. Texts written before there were
// two copies are the entries object alone, of generation 0.
struct Copy {
    bool readable = false;
    uint64_t generation = 0;
    Json entries;
};

Copy Parse(const std::optional<std::string>& text) {
    Copy c;
    if (!text) {
        return c;
    }
    auto j = Json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        return c;
    }
    auto entries = j.find("entries");
    auto generation = j.find("generation");
    if (entries != j.end() && entries->is_object()) {
        if (generation == j.end() || !generation->is_number_unsigned()) {
            return c;
        }
        c.generation = generation->get<uint64_t>();
        c.entries = *entries;
    } else {
        c.entries = std::move(j);
    }
    c.readable = true;
    return c;
}

}  // namespace

LocalStoragePrefStore::LocalStoragePrefStore(std::string item) : item_(std::move(item)) {
    bool localOn = false;
    bool durableOn = false;
    std::optional<std::string> local = StorageRead(item_, localOn);
    std::optional<std::string> durable = DurableRead(item_, durableOn);
    available_ = localOn || durableOn;
    if (!available_) {
        Warn(
            "merrow: storage is switched off in this browser; the game is kept until the page "
            "closes");
        StorageLost();
        return;
    }
    if (!localOn) {
        Warn("merrow: localStorage is switched off in this browser; the game is kept in IndexedDB");
    }
    Copy a = Parse(local);
    Copy b = Parse(durable);
    generation_ = std::max(a.generation, b.generation);
    // The newer readable copy; localStorage's when both are as new (it is the one written first).
    const Copy* use = a.readable && (!b.readable || a.generation >= b.generation) ? &a
                      : b.readable                                                ? &b
                                                                                  : nullptr;
    if (!use) {
        const std::optional<std::string>& damaged = local ? local : durable;
        if (!damaged) {
            return;
        }
        // Damaged text is kept aside, never overwritten, and the game starts with defaults.
        if (StorageWrite(item_ + ".corrupt", *damaged)) {
            Warn("merrow: the saved data could not be read and was kept as '" + item_ +
                 ".corrupt'; starting afresh");
        } else {
            Warn(
                "merrow: the saved data could not be read, nor kept aside (storage full); "
                "starting afresh");
        }
        return;
    }
    for (auto it = use->entries.begin(); it != use->entries.end(); ++it) {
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
    Json values = Json::object();
    for (const auto& [k, v] : Raw()) {
        values[k] = v;
    }
    // The keys in their sorted order, as the text has always been written.
    Json j = Json::object();
    j["entries"] = std::move(values);
    j["generation"] = ++generation_;
    // Invalid UTF-8 in a value must not make the whole set unwritable.
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Whether either copy took it is known only once IndexedDB has answered; the page tells.
    StoreWrite(item_, text);
}

void LocalStoragePrefStore::Warn(const std::string& line) {
    if (!warned_) {
        warned_ = true;
        ConsoleWarning(line);
    }
}

}  // namespace engine::web
