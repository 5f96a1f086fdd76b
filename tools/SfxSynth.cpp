// sfxsynth: renders Merrow's sound effects (services/SoundSynthesis) into WAV files at build
// time, so the game ships reproducible audio without binary assets in the repository.
//
//   sfxsynth OUTDIR

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "services/SoundSynthesis.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSampleRate = sound::kSampleRate;

// Builds the whole file in memory, so both size fields come from the sample count and nothing is
// patched afterwards.
bool writeWav(const fs::path& path, const std::vector<int16_t>& pcm) {
    std::string bytes;
    // Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 is stored as 34 12.
    auto put16 = [&](uint32_t v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t dataSize = uint32_t(pcm.size() * 2);
    bytes += "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of fmt chunk and 8 of data header,
    // then the samples. 100 samples give 200 data bytes, 236 here and a 244-byte file.
    put32(36 + dataSize);
    bytes += "WAVEfmt ";
    put32(16);  // fmt chunk size
    put16(1);   // PCM
    put16(1);   // mono
    put32(kSampleRate);
    put32(kSampleRate * 2);  // byte rate
    put16(2);                // block align
    put16(16);               // bits per sample
    bytes += "data";
    put32(dataSize);
    for (int16_t s : pcm)
        put16(uint16_t(s));

    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write error still reaches the result; the destructor
    // would drop it.
    f.close();
    return !f.fail();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "sfxsynth: expected exactly one argument, the output directory\n"
                     "usage: sfxsynth OUTDIR\n");
        return 2;
    }
    const fs::path outDir = argv[1];
    std::error_code ec;
    // A folder that already exists is no error, so repeated builds pass.
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxsynth: cannot create %s: %s\n", outDir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    // A failed clip sets this to 1 without stopping the remaining ones.
    int status = 0;
    std::vector<std::pair<std::string, float>> clips = sound::ClipList();
    for (size_t i = 0; i < clips.size(); ++i) {
        const fs::path path = outDir / (clips[i].first + ".wav");
        // The clip is rendered by its position in the list, so the index must match the name's.
        if (!writeWav(path, sound::RenderClip(i))) {
            std::fprintf(stderr, "sfxsynth: cannot write %s\n", path.string().c_str());
            status = 1;
        }
    }
    return status;
}
