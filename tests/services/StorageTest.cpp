/*
 * Checks how Storage signs its entries and what it does when a signature does not fit. Each value
 * is stored beside a second entry, named with "_s", that holds the MD5 of mixing key, value and
 * mixing key; a read recomputes it and gives the caller's default on a mismatch. The mixing key is
 * the salt at first and the doubled salt after Init, so the tests call Init before they write. The
 * fixture swaps in a store that logs each set, and tests edit its raw entries to get past Storage.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BuildSettings.h"
#include "services/Storage.h"
#include "support/ServiceFixture.h"

namespace {

// A store that keeps every set it is given, to see what a write sends and that a read sends
// nothing.
class CountingStore : public engine::MemoryPrefStore {
public:
    using PrefStore::Set;
    // Logs one element per call, so two entries sent together can be told from two separate sets.
    // An override hides the base class's other overloads of the name, which the using line above
    // brings back.
    void Set(const std::vector<std::pair<std::string, std::string>>& entries) override {
        sets.push_back(entries);
        MemoryPrefStore::Set(entries);
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> sets;
};

std::string Salt() {
    return build::kStoreSalt;
}

class StorageTest : public ServiceFixture {
protected:
    StorageTest() {
        auto counting = std::make_unique<CountingStore>();
        // The plain pointer must be taken before the move below, which hands the store to the
        // engine and leaves the unique_ptr empty.
        prefs = counting.get();
        E().SetPrefStore(std::move(counting));
    }
    // Reads an entry without checking its signature. A key that is absent makes at() throw, which
    // fails the test.
    std::string Raw(const std::string& key) { return prefs->Raw().at(key); }

    // Borrowed: the engine owns the store, so this is valid until another store is set or the
    // engine lets go of it.
    CountingStore* prefs = nullptr;
};

TEST(StorageDigest, Md5MatchesTheReferenceSuite) {
    // RFC 1321, appendix A.5.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The last two inputs need a second 64-byte block: 62 bytes leave no room for the padding and
    // the length, and 80 bytes are longer than one block.
    for (const auto& [input, digest] : cases) {
        EXPECT_EQ(Storage::md5(input), digest) << "'" << input << "'";
    }
    // UTF-8 bytes are digested as they are.
    EXPECT_EQ(Storage::md5("\xC3\xA9").size(), 32u);
}

TEST_F(StorageTest, FirstRunHoldsExactlyTheVersionEntries) {
    Storage::Init(Salt());
    EXPECT_EQ(Storage::iemi, Salt() + Salt());
    // Twice a salt of 17 characters, so a build with a salt of another length fails here.
    EXPECT_EQ(Storage::iemi.size(), 34u);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"key_version", "key_version_s"}));
    EXPECT_EQ(Raw("key_version"), "1.0");
    EXPECT_EQ(Raw("key_version_s"), Storage::md5(Storage::iemi + "1.0" + Storage::iemi));
}

TEST_F(StorageTest, InitRewritesTheVersionOnlyWhenItIsNotValid) {
    Storage::Init(Salt());
    // Forgets the first Init's own write, so that only what the second one sends is counted.
    prefs->sets.clear();
    Storage::ResetState();
    Storage::Init(Salt());
    EXPECT_TRUE(prefs->sets.empty()) << "a valid version entry is left alone";

    // Changes the value but not its signature, which still belongs to "1.0". Init must see the
    // mismatch and write the pair anew.
    prefs->Raw()["key_version"] = "0.9";
    Storage::Init(Salt());
    EXPECT_EQ(Raw("key_version"), "1.0");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeVersion, "null"), "1.0");
}

TEST_F(StorageTest, WriteSignsTheValueInOneSet) {
    Storage::Init(Salt());
    prefs->sets.clear();
    Storage::WriteConfig(Storage::TypeSound, "true");
    ASSERT_EQ(prefs->sets.size(), 1u);
    std::string sig = Storage::md5(Salt() + Salt() + "true" + Salt() + Salt());
    // Value and signature have to arrive in the same set, value first, because the vectors are
    // compared in order.
    EXPECT_EQ(prefs->sets[0], (std::vector<std::pair<std::string, std::string>>{
                                  {"key_sound", "true"}, {"key_sound_s", sig}}));
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "false"), "true");
}

TEST_F(StorageTest, EntriesSignedByEarlierBuildsStillRead) {
    // Signatures written before the digest library changed, pinned as text: a store kept by an
    // earlier build must read the same after any change of how MD5 is computed.
    if (Salt() != "m3rr0w-s4lt-2026x") {
        GTEST_SKIP() << "pinned for the default store salt";
    }
    // Put straight into the store, past WriteConfig, so no signature here comes from the code
    // under test. This way is not logged either, so sets stays empty unless Init writes.
    prefs->Raw()["key_version"] = "1.0";
    prefs->Raw()["key_version_s"] = "cf6902f803f5fa969771f766d59c84de";
    prefs->Raw()["key_sound"] = "true";
    prefs->Raw()["key_sound_s"] = "d91533aece0525cee4ba261c4aa206b4";
    Storage::Init(Salt());
    EXPECT_TRUE(prefs->sets.empty()) << "the pinned version entry reads as valid";
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "false"), "true");
    // Several blocks and bytes above 0x7F, as a long record with accented names has.
    EXPECT_EQ(Storage::md5(std::string(1000, 'a') + "\xC3\xA9"),
              "c715ebf917476103ac486d8569e5105c");
}

TEST_F(StorageTest, TamperedEntriesReadAsTheDefault) {
    struct Case {
        const char* what;
        std::function<void(std::map<std::string, std::string, std::less<>>&)> tamper;
    };
    // Formed by the usual rule, key then "true" then key, but with a foreign key, so only the key
    // can be the reason for rejecting it.
    const std::string otherKeySig = Storage::md5("another-mixing-keytrueanother-mixing-key");
    const Case cases[] = {
        {"value edited to the default", [](auto& raw) { raw["key_sound"] = "false"; }},
        {"value edited to something else", [](auto& raw) { raw["key_sound"] = "yes"; }},
        {"value removed", [](auto& raw) { raw.erase("key_sound"); }},
        {"signature removed", [](auto& raw) { raw.erase("key_sound_s"); }},
        {"signature in upper case",
         [](auto& raw) {
             // md5 gives lower-case digits, so this signature differs only in case; the comparison
             // must be exact.
             for (char& c : raw["key_sound_s"]) {
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             }
         }},
        {"signed with another mixing key", [&](auto& raw) { raw["key_sound_s"] = otherKeySig; }},
        {"signature of another value",
         [](auto& raw) { raw["key_sound_s"] = raw["key_version_s"]; }},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so Init writes the version pair again. The last
        // case needs that pair, as it borrows the signature of "1.0" for the value "true".
        prefs->Raw().clear();
        Storage::Init(Salt());
        Storage::WriteConfig(Storage::TypeSound, "true");
        c.tamper(prefs->Raw());
        auto before = prefs->Raw();
        prefs->sets.clear();
        // The default differs from the written "true", so an entry wrongly accepted after only its
        // signature was changed would show up here.
        EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "false"), "false") << c.what;
        EXPECT_TRUE(prefs->sets.empty()) << c.what << ": a read never writes";
        EXPECT_EQ(prefs->Raw(), before) << c.what << ": nothing is deleted";
        // The next write replaces both entries and reads back again.
        Storage::WriteConfig(Storage::TypeSound, "true");
        EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "false"), "true") << c.what;
    }
}

TEST_F(StorageTest, EmptyTextIsAValue) {
    Storage::Init(Salt());
    Storage::WriteConfig(Storage::TypeInfos, "");
    // A stored empty text must not be taken for a missing entry. Its signature is the MD5 of the
    // mixing key written twice with nothing between.
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeInfos, "default"), "");
    EXPECT_EQ(Raw("key_useInfo_s"), Storage::md5(Storage::iemi + Storage::iemi));
}

TEST_F(StorageTest, NamesAreCaseSensitive) {
    Storage::Init(Salt());
    Storage::WriteConfig("sound", "true");
    EXPECT_EQ(Storage::ReadConfig("Sound", "missing"), "missing");
    Storage::WriteConfig("Sound", "false");
    EXPECT_EQ(Storage::ReadConfig("sound", "missing"), "true");
    EXPECT_EQ(Storage::ReadConfig("Sound", "missing"), "false");
}

TEST_F(StorageTest, ValuesWrittenBeforeInitDoNotReadBackAfterIt) {
    EXPECT_EQ(Storage::iemi, Salt());
    Storage::WriteConfig(Storage::TypeSound, "false");
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "false");
    // Init doubles the mixing key. The entry was signed as salt, "false", salt, but is now checked
    // with the salt twice on either side, so it no longer fits and the default is returned.
    Storage::Init(Salt());
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "true"), "true");
}

TEST_F(StorageTest, SaveConfigAsksTheStoreToWrite) {
    Storage::Init(Salt());
    // Compared as a difference, since Init may already have caused a flush.
    int before = prefs->Flushes();
    Storage::SaveConfig();
    EXPECT_EQ(prefs->Flushes(), before + 1);
}

}  // namespace
