// The player is told once, in their language, when the store stops keeping what they do.

#include <gtest/gtest.h>

#include "app/ProgressNotice.h"
#include "services/Localization.h"
#include "support/ServiceFixture.h"

namespace {

// A store that keeps changes until told otherwise.
class SwitchedStore : public engine::MemoryPrefStore {
public:
    bool KeepsChanges() const override { return keeps; }
    bool keeps = true;
};

class ProgressNoticeTest : public ServiceFixture {};

TEST_F(ProgressNoticeTest, SaysOnceInThePlayersLanguageWhenProgressIsNoLongerKept) {
    auto owned = std::make_unique<SwitchedStore>();
    // Restart takes ownership of the store, so this plain pointer is what lets the test flip the
    // switch afterwards.
    SwitchedStore* s = owned.get();
    Restart(std::move(owned));
    UseShippedAssets();
    Localization& texts = Localization::getInstance();
    texts.Init();
    texts.curIndex = 1;
    // An empty fallback exposes a missing text, and the comparison with language 0 proves the two
    // translations differ. Without both checks the later match on the French text could pass in
    // the wrong language. Index 1 is put back before the notice runs.
    std::string french = texts.getLocalString(app::ProgressNotice::kTextKey, "");
    ASSERT_FALSE(french.empty());
    texts.curIndex = 0;
    ASSERT_NE(french, texts.getLocalString(app::ProgressNotice::kTextKey, ""));
    texts.curIndex = 1;

    app::ProgressNotice notice;
    for (int frame = 0; frame < 3; ++frame) {
        notice.Check(E());
    }
    EXPECT_TRUE(shown.messages.empty());
    s->keeps = false;
    // The first failing check shows the message and the next two must add nothing.
    for (int frame = 0; frame < 3; ++frame) {
        notice.Check(E());
    }
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].second, french);
    s->keeps = true;
    s->keeps = false;
    notice.Check(E());
    EXPECT_EQ(shown.messages.size(), 1u);
}

}  // namespace
