/*
 * Runs InitScript::InitAll against a recording host and the shipped assets and checks what a start
 * leaves behind: the calls the host received, the engine's settings and the state of the services.
 * The constructor loads the scene and prepares a French language answer, so a test picks a
 * platform where that matters and starts. InitScript, Storage and GameUser keep their state
 * between calls, so a test that needs a second real start resets what it uses first.
 */
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "bridge/TarnNative.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/Storage.h"
#include "support/ServiceFixture.h"

namespace {

using com::tarn::TarnNative;

class InitScriptTest : public ServiceFixture {
protected:
    InitScriptTest() {
        UseShippedAssets();
        E().scene.Load();
        host->SetAnswer("native", TarnNative::TN_GETLANGUAGE, "fr_FR");
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& c : host->Calls()) {
            codes.push_back(c.code);
        }
        return codes;
    }
};

TEST_F(InitScriptTest, AndroidAsksForTheLanguageBeforeItInitialisesTheHost) {
    E().platform.kind = engine::PlatformKind::Android;
    // Set beforehand, so the last check can tell a reset from a flag that was false all along.
    InitScript::isLoginGameCenter = true;
    InitScript::InitAll();
    ASSERT_EQ(host->Calls().size(), 2u);
    EXPECT_EQ(host->Calls()[0].bridge, "native");
    EXPECT_EQ(host->Calls()[0].code, TarnNative::TN_GETLANGUAGE);
    EXPECT_EQ(host->Calls()[1].bridge, "native");
    EXPECT_EQ(host->Calls()[1].code, TarnNative::TN_INIT);
    EXPECT_EQ(host->Calls()[1].payload, "," + std::string(build::kHostConfig) + ",");
    EXPECT_FALSE(InitScript::isLoginGameCenter) << "a sign-in of an earlier run does not count";
}

TEST_F(InitScriptTest, ThePlatformStepDependsOnThePlatform) {
    struct Case {
        engine::PlatformKind platform;
        std::vector<int> codes;
        bool loggedIn;
    };
    const Case cases[] = {
        {engine::PlatformKind::Android, {TarnNative::TN_GETLANGUAGE, TarnNative::TN_INIT}, false},
        {engine::PlatformKind::IOS, {TarnNative::TN_GETLANGUAGE}, true},
        {engine::PlatformKind::Desktop, {TarnNative::TN_GETLANGUAGE}, false},
    };
    for (const Case& c : cases) {
        // InitAll changes nothing once alreadyInited is set, so without this reset the second and
        // third case would record no calls.
        InitScript::ResetState();
        host->ClearCalls();
        E().platform.kind = c.platform;
        InitScript::InitAll();
        EXPECT_EQ(Codes(), c.codes) << engine::Platform::Name(c.platform);
        EXPECT_EQ(InitScript::isLoginGameCenter, c.loggedIn) << engine::Platform::Name(c.platform);
    }
}

TEST_F(InitScriptTest, ASecondCallChangesNothing) {
    E().platform.kind = engine::PlatformKind::Android;
    InitScript::InitAll();
    ASSERT_TRUE(InitScript::alreadyInited);
    // A copy, not a reference: it goes on drawing what the engine's generator would draw if left
    // alone. Equal draws after the second call show that the call neither re-seeded nor used up a
    // number.
    engine::Random before = E().random;
    size_t calls = host->Calls().size();
    InitScript::InitAll();
    EXPECT_EQ(host->Calls().size(), calls) << "no second TN_INIT";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(E().random.NextU32(), before.NextU32()) << "no second re-seed";
    }
}

TEST_F(InitScriptTest, AFirstRunEndsWithEveryDefault) {
    InitScript::InitAll();
    EXPECT_FALSE(E().input.multiTouchEnabled);
    EXPECT_EQ(E().platform.targetFrameRate, 60);
    EXPECT_EQ(Storage::iemi, std::string(build::kStoreSalt) + build::kStoreSalt);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"key_version", "key_version_s"}));
    EXPECT_EQ(Localization::getInstance().curIndex, 1);
    EXPECT_EQ(Localization::getInstance().getLocalString("txtPlay", "?"), "Jouer");
    EXPECT_TRUE(AudioSystem::isSound);
    EXPECT_FALSE(AudioSystem::allMusic.empty()) << "the build's clips";
    EXPECT_EQ(GameUser::Instance().bestRecord, -1);
    EXPECT_EQ(InitScript::version, 2);
}

TEST_F(InitScriptTest, StoredSettingsAreReadWithTheFinalMixingKey) {
    // What an earlier run left: the sound off and a best score.
    Storage::Init(build::kStoreSalt);
    Storage::WriteConfig(Storage::TypeSound, "false");
    GameUser::Instance().bestRecord = 50;
    GameUser::Save();
    // The resets drop what is in memory, while the store keeps the signed entries. InitAll must
    // therefore have the doubled salt as mixing key before it reads them; with the single salt the
    // signatures would not match and the sound would come back as on.
    Storage::ResetState();
    GameUser::ResetState();

    InitScript::InitAll();
    EXPECT_FALSE(AudioSystem::isSound);
    EXPECT_EQ(GameUser::Instance().bestRecord, 50);
}

}  // namespace
