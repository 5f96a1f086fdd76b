/*
 * Drives the sound service with generated wave files and an audio device whose plays can be
 * counted, so nothing has to be heard. The fixture writes two clips to a temporary folder, and
 * AudioSystem::Init loads them. The tests then ask for effects by name and step fixed frames of a
 * sixtieth of a second, because an effect's end depends on engine time and not on the wall clock.
 * AudioSystem's state is static, so a test about stored settings has to call Init again to see
 * them.
 */
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/SceneObject.h"
#include "engine/SqlitePrefStore.h"
#include "services/AudioSystem.h"
#include "services/Storage.h"
#include "support/ServiceFixture.h"

namespace {

// A silent PCM wave of `seconds` (8 kHz, mono, 8 bits: one byte per sample).
void WriteWav(const std::string& path, float seconds) {
    // The bytes are shifted out lowest first, so the file is little-endian on any host: 3236
    // (0x0CA4) becomes A4 0C 00 00.
    auto u32 = [](std::ofstream& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    auto u16 = [](std::ofstream& out, uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    uint32_t samples = static_cast<uint32_t>(seconds * 8000);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header, then the samples. For 0.4 s that is 36 + 3200 = 3236.
    u32(out, 36 + samples);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    // Sample rate, then bytes per second. They are equal only because a sample is one byte on one
    // channel; another format has to change the block size below as well.
    u32(out, 8000);
    u32(out, 8000);
    u16(out, 1);
    u16(out, 8);
    out.write("data", 4);
    u32(out, samples);
    // Eight-bit PCM is unsigned with its middle at 0x80, so this is silence, where zero bytes
    // would be the lowest level.
    out << std::string(samples, '\x80');
}

class AudioSystemTest : public ServiceFixture {
protected:
    AudioSystemTest() {
        Storage::Init(build::kStoreSalt);
        soundRoot = TempDir();
        std::filesystem::create_directories(soundRoot + "/music");
        WriteWav(soundRoot + "/music/btn.wav", 0.4f);
        WriteWav(soundRoot + "/music/p1.wav", 0.1f);
        // The root has to be set before Init, which fills allMusic from the files under it.
        E().resources.SetSoundRoots({soundRoot});
        E().scene.Load();
        AudioSystem::Init();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            E().Frame(1.0f / 60.0f, nullptr);
        }
    }
    size_t Alive() const { return AudioSystem::Instance().Effects().size(); }
    // Counts ended effects too: they stay as inactive children for reuse, while Alive() drops
    // them.
    size_t Objects() const { return AudioSystem::Instance().sfxGo->ChildCount(); }
    int Plays() { return static_cast<engine::SilentAudio&>(E().audio()).Plays(); }

    std::string soundRoot;
};

TEST_F(AudioSystemTest, InitLoadsEveryClipAndMakesTheParent) {
    ASSERT_EQ(AudioSystem::allMusic.size(), 2u);
    EXPECT_FLOAT_EQ(AudioSystem::allMusic.at("btn")->length, 0.4f);
    EXPECT_FLOAT_EQ(AudioSystem::allMusic.at("p1")->length, 0.1f);
    ASSERT_NE(AudioSystem::Instance().sfxGo, nullptr);
    EXPECT_EQ(AudioSystem::Instance().sfxGo->Name(), "sfx");
    EXPECT_TRUE(AudioSystem::isSound) << "no stored switch means sound on";
}

TEST_F(AudioSystemTest, WithTheSwitchOffNothingIsMade) {
    AudioSystem::SwitchSound(false);
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "?"), "false");
    AudioSystem::PlayOneShotEffect("btn");
    AudioSystem::playEffect("btn");
    Frames(2);
    EXPECT_EQ(Objects(), 0u);
    EXPECT_EQ(Alive(), 0u);
    EXPECT_EQ(Plays(), 0);
}

TEST_F(AudioSystemTest, AnEffectLivesTwiceItsClipsLength) {
    AudioSystem::PlayOneShotEffect("btn");
    EXPECT_EQ(Plays(), 1);
    ASSERT_EQ(Alive(), 1u);
    // Still valid after the effect has ended, because the object is switched off and not
    // destroyed.
    engine::SceneObject* effect = AudioSystem::Instance().Effects()[0];
    // The clip lasts 0.4 s, so the effect is due to end at 0.8 s, which is frame 48. The checks
    // stand at frames 47 and 49, clear of float rounding at the limit itself.
    Frames(47);  // 0.783 s
    EXPECT_EQ(Alive(), 1u);
    EXPECT_TRUE(effect->ActiveSelf());
    Frames(2);  // 0.817 s
    EXPECT_EQ(Alive(), 0u);
    EXPECT_FALSE(effect->ActiveSelf());
}

TEST_F(AudioSystemTest, QuickPressesOverlapAndEachEndsOnItsOwn) {
    for (int i = 0; i < 10; ++i) {
        AudioSystem::PlayOneShotEffect("btn");
        Frames(1);
    }
    EXPECT_EQ(Plays(), 10);
    EXPECT_EQ(Alive(), 10u);
    size_t last = Alive();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // The difference is unsigned, so a growing count would wrap to a huge number and fail too.
        EXPECT_LE(last - Alive(), 1u) << "effects end one at a time";
        last = Alive();
    }
    EXPECT_EQ(Alive(), 0u);

    // Ended effect objects are used again: a second round makes no new object.
    size_t objects = Objects();
    int sceneObjects = E().scene.ObjectCount();
    // A "p1" effect lives 0.2 s, or 12 frames, so all ten are alive together and need ten objects
    // at once.
    for (int i = 0; i < 10; ++i) {
        AudioSystem::PlayOneShotEffect("p1");
        Frames(1);
    }
    EXPECT_EQ(Plays(), 20);
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(E().scene.ObjectCount(), sceneObjects);
}

TEST_F(AudioSystemTest, SwitchingOffLetsPlayingEffectsFinish) {
    AudioSystem::PlayOneShotEffect("btn");
    AudioSystem::SwitchSound(false);
    Frames(20);
    EXPECT_EQ(Alive(), 1u);
    Frames(40);
    EXPECT_EQ(Alive(), 0u);
    AudioSystem::SwitchSound(true);
    Frames(5);
    EXPECT_EQ(Plays(), 1) << "turning the sound on again replays nothing";
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "?"), "true");
}

TEST_F(AudioSystemTest, AnEffectWithoutAClipPlaysNothingAndGoes) {
    AudioSystem::playEffect("nothing");
    Frames(1);
    EXPECT_EQ(Alive(), 0u);
    EXPECT_EQ(Plays(), 0);
    // Passes with no object made as well as with one made and switched off again.
    for (const auto& child : AudioSystem::Instance().sfxGo->Children()) {
        EXPECT_FALSE(child->ActiveSelf());
    }
}

TEST_F(AudioSystemTest, PlayedNamesAreReportedWhileAWatchLives) {
    std::vector<std::string> names, second;
    {
        AudioSystem::EffectWatch watch([&](std::string_view n) { names.emplace_back(n); });
        AudioSystem::PlayOneShotEffect("btn");
        {
            AudioSystem::EffectWatch other([&](std::string_view n) { second.emplace_back(n); });
            AudioSystem::playEffect("p1");
        }
        // A reset of the game's state leaves a live watch attached.
        AudioSystem::ResetState();
        AudioSystem::Init();
        // No wave was written for "p2", yet the watch hears of it: names are reported whether or
        // not a clip exists.
        AudioSystem::playEffect("p2");
    }
    AudioSystem::playEffect("p3");
    EXPECT_EQ(names, (std::vector<std::string>{"btn", "p1", "p2"}));
    EXPECT_EQ(second, (std::vector<std::string>{"p1"}));
}

TEST_F(AudioSystemTest, ATamperedSwitchMeansSoundOn) {
    AudioSystem::SwitchSound(false);
    // Raw() writes the entry past Storage. The switch was stored as off just before, so sound on
    // can only come from Init rejecting or replacing that state.
    store->Raw()["key_sound"] = "true ";
    AudioSystem::Init();
    EXPECT_TRUE(AudioSystem::isSound);
}

TEST_F(AudioSystemTest, TheSwitchSurvivesARestart) {
    std::string file = TempDir() + "/prefs.sqlite";
    // Each round stores the opposite of what the last one left in the file, and the first differs
    // from the default, so a write that never reached the file shows.
    for (bool state : {false, true, false}) {
        Restart(std::make_unique<engine::SqlitePrefStore>(file));
        Storage::Init(build::kStoreSalt);
        AudioSystem::Init();
        AudioSystem::SwitchSound(state);

        Restart(std::make_unique<engine::SqlitePrefStore>(file));
        Storage::Init(build::kStoreSalt);
        AudioSystem::Init();
        EXPECT_EQ(AudioSystem::isSound, state);
    }
}

}  // namespace
