/*
 * Stores rasterised pictures as files made of a fixed header followed by bare ARGB rows. EntryPath
 * turns a request into a file name, Save writes the entry under it, and LoadInto checks the header
 * before copying the rows into memory the caller supplies. Load is LoadInto with a newly created
 * surface as that memory. Any failure on the reading side counts as a miss, so the caller has to
 * be ready to rasterise.
 */
#include "engine/sdl/PictureCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace engine::sdl {

namespace {

constexpr char kMagic[8] = {'M', 'R', 'W', 'P', 'X', '0', '0', '1'};

// Written and read as raw bytes, 8 + 4 * 4 = 24 of them, in the machine's byte order. A change to
// the layout needs a new kMagic, so that entries in the old form are rejected.
struct Header {
    char magic[8];
    int32_t width;
    int32_t height;
    uint32_t argb;
    uint32_t reserved;
};

}  // namespace

// An empty result means the picture file could not be examined; LoadInto and Save then give up.
std::string PictureCache::EntryPath(const std::string& file, int width, int height,
                                    uint32_t argb) const {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        return {};
    }
    auto written = std::filesystem::last_write_time(file, ec);
    if (ec) {
        return {};
    }
    auto stamp = static_cast<long long>(written.time_since_epoch().count());
    std::string id = file + "|" + std::to_string(size) + "|" + std::to_string(stamp) + "|" +
                     std::to_string(width) + "x" + std::to_string(height) + "|" +
                     std::to_string(argb);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.px", std::hash<std::string>()(id));
    return folder_ + "/" + name;
}

// The surface is made only once the entry's real size is known. If the rows end early, it is
// released on return and the caller gets null.
SurfacePtr PictureCache::Load(const std::string& file, int width, int height, uint32_t argb) const {
    SurfacePtr s;
    bool whole = LoadInto(file, width, height, argb, [&s](int w, int h, int& pitch) -> uint8_t* {
        s.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s) {
            return nullptr;
        }
        pitch = s->pitch;
        return static_cast<uint8_t*>(s->pixels);
    });
    if (!whole) {
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
    return s;
}

bool PictureCache::LoadInto(
    const std::string& file, int width, int height, uint32_t argb,
    const std::function<uint8_t*(int width, int height, int& pitch)>& target) const {
    // Widened before multiplying, since 65536 x 65536 would overflow an int. A request of 256 x
    // 256 is just large enough, while 255 x 256 is not.
    if (!Enabled() || static_cast<int64_t>(width) * height < kMinPixels) {
        return false;
    }
    std::string path = EntryPath(file, width, height, argb);
    std::ifstream in(path, std::ios::binary);
    Header h{};
    // The picture may come out smaller than asked for (its aspect kept), never larger.
    if (path.empty() || !in || !in.read(reinterpret_cast<char*>(&h), sizeof h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.argb != argb || h.width < 1 ||
        h.height < 1 || h.width > width || h.height > height) {
        return false;
    }
    // The header has passed its checks by now, so a missing or foreign entry never makes the
    // caller allocate.
    int pitch = 0;
    uint8_t* pixels = target(h.width, h.height, pitch);
    if (!pixels) {
        return false;
    }
    // Rows lie in the file without padding, 1200 bytes for a width of 300, while the target's
    // pitch may be larger, so each row is placed separately.
    std::streamsize row = static_cast<std::streamsize>(h.width) * 4;
    for (int y = 0; y < h.height; ++y) {
        if (!in.read(reinterpret_cast<char*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, row)) {
            return false;
        }
    }
    return true;
}

void PictureCache::Save(const std::string& file, int width, int height, uint32_t argb,
                        const SDL_Surface& surface) const {
    // These conditions match what LoadInto accepts, so no entry is written that it would turn down
    // for its size.
    if (!Enabled() || static_cast<int64_t>(width) * height < kMinPixels ||
        surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w > width ||
        surface.h > height) {
        return;
    }
    std::string path = EntryPath(file, width, height, argb);
    if (path.empty()) {
        return;
    }
    // The error is not checked here: without the folder the stream fails to open, which the test
    // after the writes catches.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Written beside and renamed into place, so a reader never sees half an entry.
    std::string temp =
        path + ".tmp" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
    {
        // The thread's hash in the name keeps two threads that save the same entry out of each
        // other's file. The enclosing braces close the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.width = surface.w;
        h.height = surface.h;
        h.argb = argb;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        const auto* pixels = static_cast<const char*>(surface.pixels);
        for (int y = 0; y < surface.h; ++y) {
            out.write(pixels + static_cast<ptrdiff_t>(y) * surface.pitch,
                      static_cast<std::streamsize>(surface.w) * 4);
        }
        if (!out) {
            // Closed first, because Windows does not remove a file that is open.
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
    }
}

}  // namespace engine::sdl
