#pragma once
// The store's two copies on the page (store.js): localStorage, written at once but put on disk
// by the browser only some seconds later, and IndexedDB, whose write has reached the disk when
// its transaction completes (a strict one), read by the page before main() runs.

#include <optional>
#include <string>

namespace engine::web {

// The IndexedDB copy of `key` as the page read it at the start: nullopt when there is none;
// `available` is false when the page has no database (IndexedDB refused or not offered).
std::optional<std::string> DurableRead(const std::string& key, bool& available);

// Writes `value` under `key` to localStorage now (making room by dropping `key`.corrupt when it
// is full) and to IndexedDB as soon as the writes before it are done. True when localStorage
// took it; when neither copy did, the page says so once and calls the page's `storageLost`.
bool StoreWrite(const std::string& key, const std::string& value);

// Nothing can be kept in this browser: the same notice as a write neither copy took.
void StorageLost();

}  // namespace engine::web
