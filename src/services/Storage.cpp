#include "services/Storage.h"

#include <openssl/evp.h>

#include <memory>

#include "BuildSettings.h"
#include "engine/Engine.h"

std::string Storage::iemi = build::kStoreSalt;

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* c) const noexcept { EVP_MD_CTX_free(c); }
};

std::string Signature(const std::string& value) {
    return Storage::md5(Storage::iemi + value + Storage::iemi);
}

}  // namespace

void Storage::Init(const std::string& deviceKey) {
    iemi = deviceKey + build::kStoreSalt;
    if (ReadConfig(TypeVersion, "null") != CurVersion) {
        WriteConfig(TypeVersion, CurVersion);
    }
}

std::string Storage::md5(const std::string& input) {
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> ctx(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xF]);
    }
    return out;
}

std::string Storage::ReadConfig(const std::string& type, const std::string& defaultValue) {
    engine::PrefStore& store = engine::Engine::Current().prefs();
    std::string stored = store.Get("key_" + type, defaultValue);
    std::string signature = store.Get("key_" + type + "_s", "");
    // A digest that could not be computed is empty and must not match a missing signature.
    std::string expected = Signature(stored);
    return !expected.empty() && expected == signature ? stored : defaultValue;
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
