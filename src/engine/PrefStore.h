#pragma once
// The key/value preference store of the platform: string values under string keys, kept per
// installation. A set of several entries is applied as one atomic change.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual bool Has(std::string_view key) const = 0;
    virtual std::string Get(std::string_view key, std::string_view defaultValue) const = 0;
    // Every entry of one call is written together or not at all.
    virtual void Set(const std::vector<std::pair<std::string, std::string>>& entries) = 0;
    void Set(std::string key, std::string value) { Set({{std::move(key), std::move(value)}}); }
    // Makes pending writes durable now.
    virtual void Flush() = 0;
    virtual std::vector<std::string> Keys() const = 0;
    // False once what is set may not outlive the run (the store cannot be opened or written):
    // the player is to be told that progress is not kept.
    virtual bool KeepsChanges() const { return true; }
};

class MemoryPrefStore : public PrefStore {
public:
    bool Has(std::string_view key) const override;
    std::string Get(std::string_view key, std::string_view defaultValue) const override;
    using PrefStore::Set;
    void Set(const std::vector<std::pair<std::string, std::string>>& entries) override;
    void Flush() override { ++flushes_; }
    std::vector<std::string> Keys() const override;
    int Flushes() const { return flushes_; }
    // Direct access for tests that tamper with stored values.
    std::map<std::string, std::string, std::less<>>& Raw() { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    int flushes_ = 0;
};

}  // namespace engine
