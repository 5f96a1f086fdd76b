#pragma once
// A screenshot of the game's window, read back as pixels so that a test can look at the small
// regions where something should (or should not) appear, as a player's eye would, instead of
// comparing whole pictures that change with every font or theme.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    double r = 0, g = 0, b = 0;
    // The spread between the strongest and weakest channel: dots and buttons are vivid, the
    // backgrounds and cards pale.
    double Vividness() const;
    double Brightness() const { return (r + g + b) / 3; }
    // The largest difference of one channel to `o`.
    double Distance(const Rgb& o) const;
    static Rgb FromHex(uint32_t hex);
};

struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    // A square of side 2 * half around a point.
    static Region Around(int cx, int cy, int half) {
        return {cx - half, cy - half, 2 * half, 2 * half};
    }
};

std::string Describe(const Rgb& c);

class Shot {
public:
    // Reads a picture file (through ImageMagick, as a plain PPM); false with a reason otherwise.
    bool Load(const std::string& path, std::string& error);
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Path() const { return path_; }

    Rgb Mean(const Region& r) const;
    // How many pixels of `r` are such that `pixel` holds (dark figures, a vivid title).
    int Count(const Region& r, const std::function<bool(const Rgb&)>& pixel) const;
    // How many pixels of `r` differ from the same pixels of `other` by more than `tolerance` in
    // some channel.
    int Changed(const Shot& other, const Region& r, int tolerance = 24) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgb_;
    std::string path_;
};

}  // namespace e2e
