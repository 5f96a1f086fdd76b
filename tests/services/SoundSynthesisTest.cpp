// The synthesised clips are pinned sample for sample: the table of clips and the synthesis may
// be reshaped, but what the desktop's WAV files and the browser's clips hold must not move
// unnoticed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/SoundSynthesis.h"

namespace {

// FNV-1a over the samples as the WAV file stores them, little-endian.
uint64_t Fingerprint(const std::vector<int16_t>& samples) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int16_t s : samples) {
        for (int shift : {0, 8}) {
            h ^= (static_cast<uint16_t>(s) >> shift) & 0xFF;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

TEST(SoundSynthesis, EveryClipKeepsItsSamples) {
    struct Clip {
        const char* name;
        size_t samples;
        uint64_t fingerprint;
    };
    const Clip expected[] = {
        {"btn", 3528, 0x3cf9f166a9fb249dull},
        {"levelcomplete", 48510, 0x29eef61b38afbbb4ull},
        {"camera", 11025, 0x918ea34a39736182ull},
        {"sfx_score", 15435, 0xd72c8d61ab55cfe4ull},
        {"newlevel", 28665, 0x3b93d34075aaa76eull},
        {"pageflip", 11025, 0x9cb545a488b0cf55ull},
        {"pageflip_more", 22050, 0x531ac14439b3282aull},
        {"p1", 13230, 0x9ac186e9f0bf3dd6ull},
        {"p2", 13230, 0xf4f2c16b91b7944dull},
        {"p3", 13230, 0x77c79a05abcc0a72ull},
        {"p4", 13230, 0x0f6013367686de22ull},
        {"p5", 13230, 0xf9ac652e87a0facaull},
        {"p6", 13230, 0xdd658220a185487cull},
        {"p7", 13230, 0x50bbb590801351caull},
        {"p8", 13230, 0x68d4c9e90ac37fa0ull},
        {"p9", 13230, 0xb64bb22ce1c2f441ull},
        {"p10", 13230, 0xec4d7be04835db85ull},
        {"p11", 13230, 0x790395d2cc3ecc23ull},
        {"p12", 13230, 0x3bc35c535c4431acull},
        {"p13", 13230, 0x9ea52e1a20b32f0aull},
        {"p14", 13230, 0xbd8baceabece22a2ull},
    };
    std::vector<std::pair<std::string, float>> clips = sound::ClipList();
    ASSERT_EQ(clips.size(), std::size(expected));
    for (size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(clips[i].first, expected[i].name);
        std::vector<int16_t> pcm = sound::RenderClip(i);
        ASSERT_EQ(pcm.size(), expected[i].samples);
        // The list's length is the clip's.
        EXPECT_NEAR(clips[i].second * sound::kSampleRate, static_cast<double>(pcm.size()), 1);
        EXPECT_EQ(Fingerprint(pcm), expected[i].fingerprint);
    }
    EXPECT_TRUE(sound::RenderClip(clips.size()).empty());
}

}  // namespace
