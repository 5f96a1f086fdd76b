/*
 * Signs each value on writing and checks the signature again on reading, with a per-thread mixing
 * key shared by both. Init must therefore run before other reads and writes: entries signed under
 * one key read as the default under another.
 */
#include "services/Storage.h"

#include <md5.h>

#include <cstdint>

#include "BuildSettings.h"
#include "engine/Engine.h"

thread_local std::string Storage::iemi = build::kStoreSalt;

namespace {

std::string Signature(const std::string& value) {
    return Storage::md5(Storage::iemi + value + Storage::iemi);
}

}  // namespace

void Storage::Init(const std::string& deviceKey) {
    iemi = deviceKey + build::kStoreSalt;
    // "null" differs from CurVersion, so a missing or wrongly signed version entry is written
    // afresh.
    if (ReadConfig(TypeVersion, "null") != CurVersion) {
        WriteConfig(TypeVersion, CurVersion);
    }
}

std::string Storage::md5(const std::string& input) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &ctx);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(MD5_DIGEST_LENGTH * 2);
    for (uint8_t byte : digest) {
        // High half first: the byte 0x3f becomes "3" and then "f".
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
    }
    return out;
}

std::string Storage::ReadConfig(const std::string& type, const std::string& defaultValue) {
    engine::PrefStore& store = engine::Engine::Current().prefs();
    std::string stored = store.Get("key_" + type, defaultValue);
    std::string signature = store.Get("key_" + type + "_s", "");
    // A missing signature reads as empty and never equals the 32 digits computed here, so the
    // default is returned even when a value is stored.
    return Signature(stored) == signature ? stored : defaultValue;
}

void Storage::WriteConfig(const std::string& type, const std::string& value) {
    engine::Engine::Current().prefs().Set(
        {{"key_" + type, value}, {"key_" + type + "_s", Signature(value)}});
}

void Storage::SaveConfig() {
    engine::Engine::Current().prefs().Flush();
}

void Storage::ResetState() {
    iemi = build::kStoreSalt;
}
