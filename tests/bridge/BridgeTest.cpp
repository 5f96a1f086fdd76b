/*
 * Checks both directions of the two bridges between game and host. Outgoing calls pass a numeric
 * code and a payload through the static invoke functions and are recorded by the fixture's host.
 * Incoming callbacks are posted to a scene object by name, handed over during a frame, decoded
 * into a type and a text, and passed to the handlers registered on that object's mCallBack. The
 * fixture's Build must therefore run before a callback is delivered, while the static calls work
 * without it.
 */
#include <string>
#include <utility>
#include <vector>

#include "bridge/AdData.h"
#include "bridge/BridgeCallback.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNative.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/SceneObject.h"
#include "support/ServiceFixture.h"

namespace {

using com::tarn::TarnAds;
using com::tarn::TarnAdsInstance;
using com::tarn::TarnNative;
using com::tarn::TarnNativeInstance;

// These numbers and strings are a contract with the host, so renumbering a constant breaks the
// calls even though the game still compiles. Both bridges start at 100 and overlap from there, so
// a code has a meaning only together with its bridge. Within the native bridge, 125 serves both as
// a request and as a callback type.
TEST(BridgeCodes, MatchTheHostsTable) {
    const std::pair<int, int> codes[] = {
        {TarnAds::TA_INIT, 100},
        {TarnAds::TA_SHOW_BANNER, 101},
        {TarnAds::TA_HIDE_BANNER, 102},
        {TarnAds::TA_SET_BANNER_PEC, 103},
        {TarnAds::TA_IS_NGS_CACHE, 104},
        {TarnAds::TA_SHOW_NGS, 105},
        {TarnAds::TA_IS_AV_CACHE, 106},
        {TarnAds::TA_SHOW_AV, 107},
        {TarnAds::TA_ADD_UM_EVENT, 109},
        {TarnAds::TA_START_UM_LEVEL, 110},
        {TarnAds::TA_FAIL_UM_LEVEL, 111},
        {TarnAds::TA_END_UM_LEVEL, 112},
        {TarnAds::TA_GET_UM_OLPARAMS, 113},
        {TarnAds::TA_ADD_UM_CALEVENT, 114},
        {TarnAds::TA_LEAVE_GAME, 115},
        {TarnAds::TA_SHOW_NATIVE, 116},
        {TarnAds::TA_HIDE_NATIVE, 117},
        {TarnAds::TA_GET_FIREBASE_OLPARAMS, 200},
        {TarnAds::TA_IG_NGS, 0},
        {TarnAds::TA_IG_RV, 1},
        {TarnNative::TN_INIT, 100},
        {TarnNative::TN_GETITEMKEY, 101},
        {TarnNative::TN_UPLOADSCORE, 102},
        {TarnNative::TN_UPLOADARCHIVE, 103},
        {TarnNative::TN_MOREGAME, 104},
        {TarnNative::TN_SHOWRANK, 105},
        {TarnNative::TN_SHOWRATE, 106},
        {TarnNative::TN_SHOWSHARE, 107},
        {TarnNative::TN_TWITTERSHARE, 108},
        {TarnNative::TN_FBLIKE, 109},
        {TarnNative::TN_TWITTERFOLLOW, 110},
        {TarnNative::TN_GETIEMIKEY, 111},
        {TarnNative::TN_VIBRATE, 116},
        {TarnNative::TN_CLIPBOARD, 117},
        {TarnNative::TN_GETSHARELINK, 118},
        {TarnNative::TN_GETLANGUAGE, 119},
        {TarnNative::TN_GETLEADERSCORE, 120},
        {TarnNative::TN_SHOWACHIEVEMENT, 121},
        {TarnNative::TN_MAILUS, 122},
        {TarnNative::TN_ADD_LOCALNOTICE, 123},
        {TarnNative::TN_REMOVE_LOCALNOTICE, 124},
        {TarnNative::TN_REGISTER_PHONECALL, 125},
        {TarnNative::TN_UNREGISTER_PHONECALL, 126},
        {TarnNative::TN_ISOTHERAUDIO, 127},
        {TarnNative::TN_LOGIN_GAMECENTER, 128},
        {TarnNative::TN_OTHER_GAME, 129},
        {TarnNative::TN_REQUEST_LOCALNOTICE, 130},
        {TarnNative::TN_REQUEST_SERVICE_DATA, 132},
        {TarnNative::TN_UPLOAD_SERVICE_DATA, 133},
        {TarnNative::IG_GAMECENTER, 3},
        {TarnNative::IG_GRANTEDNOTIFICATION, 4},
        {TarnNative::IG_SERVICE_DATA, 6},
        {TarnNative::IG_SERVICE_UPLOAD, 7},
        {TarnNative::IG_PHONECALL, 125},
    };
    // The pairs carry no names, so a failure gives the position in the table, counted from 0:
    // entry 18 is TA_IG_NGS.
    for (size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(codes[i].first, codes[i].second) << "entry " << i;
    }
    EXPECT_STREQ(TarnAds::TA_META_UmengID, "TA_UmengID");
    EXPECT_STREQ(TarnAds::TA_META_ApplovinID, "AppLovinSdkKey");
    EXPECT_STREQ(TarnAds::TarnExtra, "TarnExtra");
    EXPECT_STREQ(TarnNative::TN_META_FBLIKE, "TN_FBLIKE");
    EXPECT_STREQ(TarnNative::TN_META_TWFOLLOW, "TN_TWFOLLOW");
    EXPECT_STREQ(TarnNative::TN_META_ShareLink, "TN_ShareLink");
}

// The part before the first comma must be an int as a whole, and everything after it is the text,
// which may be empty or hold more commas: "125,," gives 125 and ",". Leading digits are not
// enough, so "4x" and "4.0" are refused, and 2147483648, one past the largest 32-bit int, is
// refused instead of wrapping.
TEST(BridgeCallback, SplitsAtTheFirstComma) {
    struct Case {
        const char* msg;
        bool ok;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {"4,true", true, 4, "true"},    {"4,", true, 4, ""},       {"6,a,b", true, 6, "a,b"},
        {"125,,", true, 125, ","},      {"-1,x", true, -1, "x"},   {"4", false, 0, ""},
        {"true", false, 0, ""},         {"", false, 0, ""},        {",true", false, 0, ""},
        {"a,b", false, 0, ""},          {"4x,true", false, 0, ""}, {"4.0,true", false, 0, ""},
        {"2147483648,x", false, 0, ""},
    };
    for (const Case& c : cases) {
        int type = 0;
        std::string text;
        ASSERT_EQ(com::tarn::DecodeCallback(c.msg, type, text), c.ok) << "'" << c.msg << "'";
        // The outputs are compared just for accepted messages; a caller should not rely on them
        // after a false return.
        if (c.ok) {
            EXPECT_EQ(type, c.type) << c.msg;
            EXPECT_EQ(text, c.text) << c.msg;
        }
    }
}

// A bare AdData holds these values before any scene object touches it. Creating the ads instance
// then sets isReview according to the platform, so that default does not survive on iOS.
TEST(AdData, KeepsItsBuiltInValues) {
    AdData d;
    EXPECT_TRUE(d.busyAd);
    EXPECT_TRUE(d.isReview);
    EXPECT_EQ(d.reviewTim, 1);
    EXPECT_EQ(d.rankScope, 0);
    EXPECT_EQ(d.gameAdLevel, 9);
    EXPECT_EQ(d.randomPauseAd, -1);
    EXPECT_EQ(d.gameExtraLevel, 0);
    EXPECT_EQ(d.gameStartTipDeltaTime, 31);
    EXPECT_EQ(d.gameAddTipDeltaTime, 10);
    EXPECT_EQ(d.gameMaxTipDeltaTime, 60);
    EXPECT_TRUE(d.refreshDaily);
}

// The scene's two bridge objects, under the names the host sends its callbacks to.
class BridgeTest : public ServiceFixture {
protected:
    // The platform is set before the scene loads because the ads instance reads it on creation.
    // The handlers are registered under this fixture and id 0, the same pair a test passes to
    // Remove to take one off again.
    void Build(engine::PlatformKind platform = engine::PlatformKind::Android) {
        E().platform.kind = platform;
        engine::SceneObject& root = E().scene.Root();
        ads = &root.CreateChild("TarnAds").AddComponent<TarnAdsInstance>();
        native = &root.CreateChild("TarnNative").AddComponent<TarnNativeInstance>();
        ads->mCallBack.Add(this, 0,
                           [this](int t, const std::string& m) { adsGot.emplace_back(t, m); });
        native->mCallBack.Add(
            this, 0, [this](int t, const std::string& m) { nativeGot.emplace_back(t, m); });
        E().scene.Load();
    }
    // Posting alone does not run the handlers; the frame that follows does, so their results can
    // be checked as soon as this returns.
    void Deliver(const char* object, const char* method, const char* text) {
        host->PostCallback({object, method, text});
        E().Frame(1.0f / 60.0f, nullptr);
    }

    // Both components belong to the scene, and these pointers stay null until Build has run.
    TarnAdsInstance* ads = nullptr;
    TarnNativeInstance* native = nullptr;
    std::vector<std::pair<int, std::string>> adsGot;
    std::vector<std::pair<int, std::string>> nativeGot;
};

TEST_F(BridgeTest, CallbacksReachTheHandlersOfTheirBridge) {
    Build();
    Deliver("TarnNative", "invokeNativeCallback", "4,true");
    Deliver("TarnNative", "invokeNativeCallback", "6,a,b");
    Deliver("TarnAds", "invokeAdsCallback", "1,true");
    EXPECT_EQ(nativeGot, (std::vector<std::pair<int, std::string>>{{4, "true"}, {6, "a,b"}}));
    EXPECT_EQ(adsGot, (std::vector<std::pair<int, std::string>>{{1, "true"}}));
}

// "granted" has no comma and "x,1" has no numeric type. Each leaves one line in the log and
// reaches no handler.
TEST_F(BridgeTest, AMalformedCallbackIsDroppedAndLogged) {
    Build();
    Deliver("TarnNative", "invokeNativeCallback", "granted");
    Deliver("TarnAds", "invokeAdsCallback", "x,1");
    EXPECT_TRUE(nativeGot.empty());
    EXPECT_TRUE(adsGot.empty());
    EXPECT_EQ(log.size(), 2u);
}

// Unlike a malformed message, a well-formed one without a handler leaves no trace in the log.
TEST_F(BridgeTest, ACallbackNobodyWaitsForIsDropped) {
    Build();
    native->mCallBack.Remove(this, 0);
    Deliver("TarnNative", "invokeNativeCallback", "4,true");
    EXPECT_TRUE(nativeGot.empty());
    EXPECT_TRUE(log.empty());
}

// Type 3 leaves both handlers in place. The first type 4 makes handler 1 remove itself in the
// middle of the round, and handler 2 must still get that same callback. The second type 4 then
// finds handler 2 alone, which gives the last "always".
TEST_F(BridgeTest, AHandlerMayRemoveItselfWhileCalled) {
    Build();
    std::vector<std::string> order;
    // Takes off the recording handler that Build added, so that the order list shows the whole
    // round.
    native->mCallBack.Clear();
    native->mCallBack.Add(&order, 1, [&](int type, const std::string&) {
        order.push_back("once");
        if (type == TarnNative::IG_GRANTEDNOTIFICATION) {
            native->mCallBack.Remove(&order, 1);
        }
    });
    native->mCallBack.Add(&order, 2, [&](int, const std::string&) { order.push_back("always"); });
    Deliver("TarnNative", "invokeNativeCallback", "3,x");
    Deliver("TarnNative", "invokeNativeCallback", "4,true");
    Deliver("TarnNative", "invokeNativeCallback", "4,true");
    EXPECT_EQ(order, (std::vector<std::string>{"once", "always", "once", "always", "always"}));
}

// A code with no answer set returns an empty string, as TA_ADD_UM_EVENT does here. The log stays
// at one line after two ads calls, while the host records all three calls in order with their
// bridge and payload.
TEST_F(BridgeTest, CallsGoToTheHostsTwoMethodsAndOnlyTheNativeOneLogs) {
    host->SetAnswer("native", TarnNative::TN_GETLANGUAGE, "fr_FR");
    host->SetAnswer("ads", TarnAds::TA_IS_NGS_CACHE, "true");
    EXPECT_EQ(TarnNative::invokeNative(TarnNative::TN_GETLANGUAGE, ""), "fr_FR");
    EXPECT_EQ(log, (std::vector<std::string>{"invokeNative done! ret : fr_FR"}));
    EXPECT_EQ(TarnAds::invokeAds(TarnAds::TA_IS_NGS_CACHE, ""), "true");
    EXPECT_EQ(TarnAds::invokeAds(TarnAds::TA_ADD_UM_EVENT, "pause"), "");
    EXPECT_EQ(log.size(), 1u);
    ASSERT_EQ(host->Calls().size(), 3u);
    EXPECT_EQ(host->Calls()[0].bridge, "native");
    EXPECT_EQ(host->Calls()[1].bridge, "ads");
    EXPECT_EQ(host->Calls()[2].payload, "pause");
}

TEST_F(BridgeTest, ASecondInstanceRemovesItself) {
    Build();
    // A value other than the default 1 marks the first instance, so the check below shows that its
    // data was neither reset nor replaced by the newcomer's.
    ads->adData.reviewTim = 7;
    engine::SceneObject& second = E().scene.Root().CreateChild("TarnAds2");
    second.AddComponent<TarnAdsInstance>();
    engine::SceneObject& third = E().scene.Root().CreateChild("TarnNative2");
    third.AddComponent<TarnNativeInstance>();
    // The duplicates are looked up after a frame has run, when their removal has taken effect.
    // Their going must not clear alreadyCreate, or a further instance would take itself for the
    // first.
    E().Frame(1.0f / 60.0f, nullptr);
    EXPECT_EQ(E().scene.FindByName("TarnAds2"), nullptr);
    EXPECT_EQ(E().scene.FindByName("TarnNative2"), nullptr);
    EXPECT_EQ(E().scene.FindComponent<TarnAdsInstance>(), ads);
    EXPECT_EQ(ads->adData.reviewTim, 7);
    EXPECT_TRUE(TarnAdsInstance::alreadyCreate);
    EXPECT_TRUE(TarnNativeInstance::alreadyCreate);
}

TEST_F(BridgeTest, TheRatingPromptIsAllowedOffIos) {
    const std::pair<engine::PlatformKind, bool> cases[] = {
        {engine::PlatformKind::Android, true},
        {engine::PlatformKind::Desktop, true},
        {engine::PlatformKind::IOS, false},
    };
    for (const auto& [platform, allowed] : cases) {
        // Each platform gets a new engine; otherwise the second case's instance would count as a
        // duplicate of the first and remove itself.
        Restart(std::make_unique<engine::MemoryPrefStore>());
        E().platform.kind = platform;
        auto& instance = E().scene.Root().CreateChild("TarnAds").AddComponent<TarnAdsInstance>();
        // Cleared before creation, to see what creation sets.
        instance.adData.isReview = false;
        E().scene.Load();
        EXPECT_EQ(instance.adData.isReview, allowed) << engine::Platform::Name(platform);
    }
}

// Both arguments give false, and the host sees no call at all, so a caller must not wait for an ad
// to close.
TEST_F(BridgeTest, TheInterstitialHookShowsNothing) {
    Build();
    EXPECT_FALSE(ads->ShowNGS(false));
    EXPECT_FALSE(ads->ShowNGS(true));
    EXPECT_TRUE(host->Calls().empty());
}

}  // namespace
