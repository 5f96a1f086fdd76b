/*
 * Thin wrappers hand C strings to the page's script, so a key or value ends at its first NUL
 * character.
 */
#include "engine/web/DurableStorage.h"

#include <cstdlib>

extern "C" {
// store.js
char* merrow_js_durable_read(const char* key, int* status);
int merrow_js_store_write(const char* key, const char* value);
void merrow_js_storage_lost();
}

namespace engine::web {

std::optional<std::string> DurableRead(const std::string& key, bool& available) {
    int status = 0;
    char* value = merrow_js_durable_read(key.c_str(), &status);
    available = status >= 0;
    // Negative means no database, zero no entry; only a positive status yields text.
    if (status <= 0) {
        return std::nullopt;
    }
    std::string text = value ? value : "";
    // The buffer belongs to this side, so it is freed once copied.
    std::free(value);
    return text;
}

bool StoreWrite(const std::string& key, const std::string& value) {
    return merrow_js_store_write(key.c_str(), value.c_str()) != 0;
}

void StorageLost() {
    merrow_js_storage_lost();
}

}  // namespace engine::web
