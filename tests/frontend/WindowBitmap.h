#pragma once
// Pictures the window tests read back: a 24- or 32-bit BMP as SDL writes it, and a pixel's
// closeness to a colour.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Kestrov::WindowPictures {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A 24- or 32-bit BMP as SDL writes it, top row first.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    static Bitmap Read(const fs::path& file) {
        Bitmap bitmap;
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at) {
            return static_cast<uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24);
        };
        if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return bitmap;
        const uint32_t offset = u32(10);
        const int width = static_cast<int32_t>(u32(18));
        const int rawHeight = static_cast<int32_t>(u32(22));
        const int bits = d[28] | d[29] << 8;
        if (bits != 32 && bits != 24) return bitmap;
        const int height = std::abs(rawHeight);
        const size_t stride = ((static_cast<size_t>(width) * bits / 8) + 3) / 4 * 4;
        if (d.size() < offset + stride * height) return bitmap;
        bitmap.width = width;
        bitmap.height = height;
        bitmap.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const int row = rawHeight > 0 ? height - 1 - y : y;
            for (int x = 0; x < width; ++x) {
                const size_t at = offset + row * stride + static_cast<size_t>(x) * (bits / 8);
                bitmap.pixels[static_cast<size_t>(y) * width + x] = {d[at + 2], d[at + 1], d[at]};
            }
        }
        return bitmap;
    }
    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Near(int x, int y, uint32_t colour, int tolerance) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const Rgb p = pixels[static_cast<size_t>(y) * width + x];
        return std::abs(p.r - static_cast<int>(colour >> 16 & 0xFF)) <= tolerance &&
               std::abs(p.g - static_cast<int>(colour >> 8 & 0xFF)) <= tolerance &&
               std::abs(p.b - static_cast<int>(colour & 0xFF)) <= tolerance;
    }
};

}  // namespace Kestrov::WindowPictures
