// A host on StoreHost other than the desktop's, as the browser's is: the codes meant for the
// platform reach its own hooks and no others, the language comes from its device unless given,
// and the leaderboard and notices it keeps in the store are the ones the desktop host reads.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bridge/Payloads.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnNative.h"
#include "engine/Clock.h"
#include "host/DesktopHost.h"
#include "host/StoreHost.h"
#include "support/ServiceFixture.h"

namespace {

namespace payload = com::tarn::payload;
using com::tarn::TarnAds;
using com::tarn::TarnNative;

// Notes every call of the platform's hooks.
class HookHost : public host::StoreHost {
public:
    explicit HookHost(std::string lang = {})
        : StoreHost(std::move(lang), engine::PlatformKind::Android) {}
    std::vector<std::string> hooks;

protected:
    std::string DeviceLanguage() const override { return "pt_BR"; }
    void Share(std::string_view p) override { hooks.push_back("share " + std::string(p)); }
    // Both analytics codes end in this one hook, so the code is noted with the payload to tell
    // them apart.
    void Analytics(int code, std::string_view p) override {
        hooks.push_back("analytics " + std::to_string(code) + " " + std::string(p));
    }
    void LeaveGame() override { hooks.push_back("leave"); }
};

class StoreHostTest : public ServiceFixture {
protected:
    // hooked is already built when this body runs, but no message has been sent yet, so what a
    // test stores does not depend on the time of the run.
    StoreHostTest() { E().clock.SetFixed(engine::Clock::FromCivil(2026, 12, 24, 10, 0, 0)); }
    // The name passed to Invoke picks the group of codes: a TarnNative code belongs here, a
    // TarnAds code in Ads.
    std::string Native(int code, const std::string& msg = "") {
        return hooked.Invoke("_invokeNative", code, msg);
    }
    std::string Ads(int code, const std::string& msg = "") {
        return hooked.Invoke("_invokeAds", code, msg);
    }
    HookHost hooked;
};

TEST_F(StoreHostTest, EachPlatformCodeReachesItsOwnHook) {
    struct Case {
        bool native;
        int code;
        std::string payload;
        std::string answer;
        std::vector<std::string> hooks;
    };
    // Kept in a variable because it is both sent and expected: the hook must get the payload
    // unchanged.
    std::string share = payload::ShowShare("I scored 1,234", "/tmp/shot.png");
    const Case cases[] = {
        {true, TarnNative::TN_SHOWSHARE, share, "", {"share " + share}},
        {false,
         TarnAds::TA_ADD_UM_EVENT,
         "theme3",
         "",
         {"analytics " + std::to_string(TarnAds::TA_ADD_UM_EVENT) + " theme3"}},
        {false,
         TarnAds::TA_ADD_UM_CALEVENT,
         payload::PassEvent(300),
         "",
         {"analytics " + std::to_string(TarnAds::TA_ADD_UM_CALEVENT) + " " +
          payload::PassEvent(300)}},
        {false, TarnAds::TA_LEAVE_GAME, "", "", {"leave"}},
        {false, TarnAds::TA_IS_NGS_CACHE, "", "false", {}},
        {true, TarnNative::TN_GETLANGUAGE, "", "pt_BR", {}},
        {true, TarnNative::TN_UPLOADSCORE, payload::UploadScore("board", 5), "", {}},
        {true, TarnNative::TN_SHOWRANK, payload::ShowRank("board", 0), "", {}},
        {true, TarnNative::TN_ADD_LOCALNOTICE, payload::AddLocalNotice("Play!"), "", {}},
        {true, TarnNative::TN_INIT, payload::Init("desktop"), "", {}},
    };
    // The rows with an empty hook list are codes StoreHost deals with by itself; as the whole list
    // is compared, a call of any hook fails them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The rows share one host, so without this the second row would still find the share entry
        // of the first.
        hooked.hooks.clear();
        EXPECT_EQ(c.native ? Native(c.code, c.payload) : Ads(c.code, c.payload), c.answer);
        EXPECT_EQ(hooked.hooks, c.hooks);
    }
}

TEST_F(StoreHostTest, TheLanguageIsTheDevicesUnlessGivenInThePlatformsForm) {
    EXPECT_EQ(Native(TarnNative::TN_GETLANGUAGE), "pt_BR");
    // The language is given when a host is built, so this needs a second one; fr-FR comes back as
    // fr_FR, with the underscore that pt_BR has.
    HookHost given("fr-FR");
    EXPECT_EQ(given.Invoke("_invokeNative", TarnNative::TN_GETLANGUAGE, ""), "fr_FR");
}

TEST_F(StoreHostTest, WhatItKeepsInTheStoreIsWhatTheDesktopHostReads) {
    Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("board", 300));
    // A lower score after a higher one: both must be kept, the 100 neither replacing the 300 nor
    // being dropped.
    Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("board", 100));
    Native(TarnNative::TN_ADD_LOCALNOTICE, payload::AddLocalNotice("Play!"));
    Native(TarnNative::TN_REQUEST_LOCALNOTICE);

    // Built after the writes and given nothing of hooked, so what it returns has to come through
    // the store.
    host::DesktopHost desktop("", engine::PlatformKind::Android, TempDir());
    std::vector<int64_t> scores;
    for (const auto& s : desktop.Scores("board")) {
        scores.push_back(s.score);
    }
    EXPECT_EQ(scores, (std::vector<int64_t>{300, 100}));
    EXPECT_EQ(desktop.Notices(), hooked.Notices());
    // Two empty sets would be equal too; this shows that the notice is really there.
    EXPECT_EQ(desktop.Notices().count(payload::kDailyNotice), 1u);
    // The permission is granted at once, through the callback a phone would send.
    engine::HostCallback cb;
    ASSERT_TRUE(hooked.PopCallback(cb));
    EXPECT_EQ(cb.text, std::to_string(TarnNative::IG_GRANTEDNOTIFICATION) + ",true");
    // Counts the TN_REQUEST_LOCALNOTICE call alone; adding the notice is no request.
    EXPECT_EQ(hooked.NoticeRequests(), 1);
}

}  // namespace
