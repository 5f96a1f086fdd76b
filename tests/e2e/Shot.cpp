/*
 * Turns a picture file into rows of 8-bit RGB bytes by way of convert, then measures rectangles of
 * it: average colour, pixels that pass a test, pixels that differ from another shot. Load has to
 * succeed before the measurements mean anything. They clip the region to the picture, so a region
 * that hangs over the edge is judged by the part inside.
 */
#include "Shot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Process.h"

namespace e2e {

namespace {

// /usr/local/bin may hold a stand-in of the same name; the real tools live here.
constexpr const char* kConvert = "/usr/bin/convert";

}  // namespace

// Any grey gives 0; (35, 125, 170) gives 170 - 35 = 135.
double Rgb::Vividness() const {
    return std::max({r, g, b}) - std::min({r, g, b});
}

double Rgb::Distance(const Rgb& o) const {
    return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)});
}

// Red is the high byte: 0x237DAA becomes (35, 125, 170). Bits above the lowest 24 are ignored.
Rgb Rgb::FromHex(uint32_t hex) {
    return {static_cast<double>((hex >> 16) & 0xFF), static_cast<double>((hex >> 8) & 0xFF),
            static_cast<double>(hex & 0xFF)};
}

std::string Describe(const Rgb& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgb(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
    return buf;
}

bool Shot::Load(const std::string& path, std::string& error) {
    path_ = path;
    // Forcing 8 bits makes each sample one byte, which the maxval check below relies on.
    ToolResult r = RunTool({kConvert, path, "-depth", "8", "ppm:-"}, {}, Millis(10000));
    if (r.exitCode != 0) {
        error = "cannot read " + path + " with " + kConvert + ": " + r.err;
        return false;
    }
    // P6, width, height, maxval, one whitespace byte, then the pixels.
    std::istringstream in(r.out);
    std::string magic;
    int maxval = 0;
    in >> magic >> width_ >> height_ >> maxval;
    // Takes exactly one byte. Skipping all whitespace could swallow a first pixel byte of value 10
    // or 32.
    in.get();
    size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3;
    auto offset = static_cast<size_t>(in.tellg());
    // A header that breaks off early leaves maxval at 0 and is refused here. The size check keeps
    // the copy below inside the data.
    if (magic != "P6" || maxval != 255 || width_ <= 0 || height_ <= 0 ||
        r.out.size() < offset + bytes) {
        error = "unexpected picture data from " + path;
        return false;
    }
    rgb_.assign(r.out.begin() + static_cast<std::ptrdiff_t>(offset),
                r.out.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
    return true;
}

Rgb Shot::Mean(const Region& r) const {
    Rgb sum;
    int n = 0;
    // With x = -5 and w = 10, columns 0 to 4 are read. A region wholly outside leaves n at 0, and
    // the result is black.
    for (int y = std::max(0, r.y); y < std::min(height_, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(width_, r.x + r.w); ++x) {
            // Rows lie one after another without padding: in a picture 540 wide, pixel (2, 1)
            // starts at (540 + 2) * 3 = 1626.
            const uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
            ++n;
        }
    }
    if (n > 0) {
        sum.r /= n;
        sum.g /= n;
        sum.b /= n;
    }
    return sum;
}

int Shot::Count(const Region& r, const std::function<bool(const Rgb&)>& pixel) const {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(height_, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(width_, r.x + r.w); ++x) {
            const uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
            n += pixel({static_cast<double>(p[0]), static_cast<double>(p[1]),
                        static_cast<double>(p[2])})
                     ? 1
                     : 0;
        }
    }
    return n;
}

int Shot::Changed(const Shot& other, const Region& r, int tolerance) const {
    if (other.width_ != width_ || other.height_ != height_) {
        // Pixels of different-sized pictures cannot be paired, so the whole region counts as
        // changed, unclipped.
        return r.w * r.h;
    }
    int changed = 0;
    for (int y = std::max(0, r.y); y < std::min(height_, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(width_, r.x + r.w); ++x) {
            size_t i = (static_cast<size_t>(y) * width_ + x) * 3;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int{rgb_[i + c]} - int{other.rgb_[i + c]}) > tolerance) {
                    ++changed;
                    // A pixel counts once, however many channels differ. At a tolerance of 24, a
                    // difference of 24 passes and 25 counts.
                    break;
                }
            }
        }
    }
    return changed;
}

}  // namespace e2e
