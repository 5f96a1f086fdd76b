/*
 * Checks three small helpers that depend on the engine's state: the writable folder, the clock in
 * whole seconds and the re-seeding of the random generator. Each test sets the platform or the
 * clock, or passes a seed, and then looks at the result.
 */
#include <string>

#include "engine/Clock.h"
#include "screens/UIManager.h"
#include "services/utils.h"
#include "support/ServiceFixture.h"

namespace {

class UtilsTest : public ServiceFixture {};

TEST_F(UtilsTest, TheWritablePathDependsOnThePlatform) {
    struct Case {
        engine::PlatformKind platform;
        const char* abPath;
        const char* expected;
    };
    // On the desktop the argument is appended to dataPath, with "/CacheData" in place of an empty
    // one. The other two platforms ignore it and return persistentDataPath without its final
    // slash.
    const Case cases[] = {
        {engine::PlatformKind::Desktop, "", "/home/p/.local/share/merrow/CacheData"},
        {engine::PlatformKind::Desktop, "/Shots", "/home/p/.local/share/merrow/Shots"},
        {engine::PlatformKind::Android, "", "/data/user/0/merrow/files"},
        {engine::PlatformKind::Android, "/Shots", "/data/user/0/merrow/files"},
        {engine::PlatformKind::IOS, "/Shots", "/data/user/0/merrow/files"},
    };
    E().platform.dataPath = "/home/p/.local/share/merrow";
    E().platform.persistentDataPath = "/data/user/0/merrow/files/";
    for (const Case& c : cases) {
        E().platform.kind = c.platform;
        std::string path = utils::GetWritablePath(c.abPath);
        EXPECT_EQ(path, c.expected);
        EXPECT_NE(path.back(), '/');
    }
    E().platform.kind = engine::PlatformKind::Android;
    // With an empty path there is no last character to look at when the slash is trimmed.
    E().platform.persistentDataPath = "";
    EXPECT_EQ(utils::GetWritablePath(""), "");
}

TEST_F(UtilsTest, SecondsTickOnTheWholeSecond) {
    int64_t noon = engine::Clock::FromCivil(2026, 12, 20, 12, 0, 0);
    // The clock counts microseconds, so this is 0.999 s past noon. One more millisecond lands
    // exactly on the next second.
    E().clock.SetFixed(noon + 999000);
    int64_t before = utils::CurrentSeconds();
    EXPECT_EQ(before, noon / 1000000);
    E().clock.Advance(0.001);
    EXPECT_EQ(utils::CurrentSeconds(), before + 1);
}

TEST_F(UtilsTest, ReseedingWithASeedRepeatsTheDraws) {
    auto draws = [&] {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i) {
            out.push_back(E().random.Range(0, 1000));
        }
        return out;
    };
    UIManager::UpdateRandomState(42);
    std::vector<int> first = draws();
    UIManager::UpdateRandomState(42);
    EXPECT_EQ(draws(), first);
    // Unlike 42, -1 asks for a new seed on each call, so two runs of sixteen draws should differ.
    UIManager::UpdateRandomState(-1);
    std::vector<int> fresh1 = draws();
    UIManager::UpdateRandomState(-1);
    EXPECT_NE(draws(), fresh1) << "each fresh seed draws a new identifier";
}

}  // namespace
