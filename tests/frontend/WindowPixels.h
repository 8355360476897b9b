#pragma once
// Reading the window tests' screenshots: a BMP as SDL writes it (24 or 32 bits, either row order)
// and a pixel's closeness to a colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Kestrov::Testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // Top row first.

    // An empty bitmap (width 0) when the file is missing or not such a BMP.
    static Bitmap Read(const std::filesystem::path& file) {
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
        if ((bits != 32 && bits != 24) || width <= 0) return bitmap;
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
    // Pixels close to `colour` in the box of half-size `half` around (x, y).
    int CountNear(int x, int y, int half, uint32_t colour, int tolerance = 30) const {
        int n = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) n += Near(x + dx, y + dy, colour, tolerance);
        return n;
    }
};

// Whether the pixel is within `tolerance` of `expected` (0xRRGGBB) in each channel.
inline ::testing::AssertionResult Near(const Bitmap& image, int x, int y, uint32_t expected, int tolerance = 14) {
    if (image.width == 0) return ::testing::AssertionFailure() << "no image";
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside the image";
    const Rgb p = image.At(x, y);
    const Rgb e{static_cast<int>(expected >> 16 & 0xFF), static_cast<int>(expected >> 8 & 0xFF),
                static_cast<int>(expected & 0xFF)};
    if (std::abs(p.r - e.r) <= tolerance && std::abs(p.g - e.g) <= tolerance && std::abs(p.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is #%02x%02x%02x, expected #%06x", x, y, p.r, p.g, p.b,
                  static_cast<unsigned>(expected));
    return ::testing::AssertionFailure() << text;
}

// How many pixels of a row segment are close to a colour.
inline int CountNear(const Bitmap& image, int y, int x0, int x1, uint32_t colour) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Near(image, x, y, colour, 40) ? 1 : 0;
    return n;
}

}  // namespace Kestrov::Testing
