#pragma once
// Window play-throughs: `kestrov play` run on a virtual display with an input script, a screenshot
// read back as pixels (the BMP SDL writes), the field's place on it as `report field` gives it, and
// the last value a script reported under a name.

#include <cstdint>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace Kestrov::WindowTesting {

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
    bool Near(int x, int y, uint32_t colour, int tolerance) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const Rgb p = pixels[static_cast<size_t>(y) * width + x];
        return std::abs(p.r - static_cast<int>(colour >> 16 & 0xFF)) <= tolerance &&
               std::abs(p.g - static_cast<int>(colour >> 8 & 0xFF)) <= tolerance &&
               std::abs(p.b - static_cast<int>(colour & 0xFF)) <= tolerance;
    }
};

// The field's place as `report field` gives it: columns, rows, a cell's pixels, the bottom-left
// cell's centre.
struct Board {
    int columns = 0, rows = 0;
    float cell = 0, x0 = 0, y0 = 0;
    float X(int column) const { return x0 + column * cell; }
    float Y(int row) const { return y0 - row * cell; }
    // Pixels of the cell close to a colour.
    int Count(const Bitmap& image, int column, int row, uint32_t colour, int tolerance = 30) const {
        int n = 0;
        const int half = static_cast<int>(cell / 2);
        for (int y = static_cast<int>(Y(row)) - half; y < static_cast<int>(Y(row)) + half; ++y)
            for (int x = static_cast<int>(X(column)) - half; x < static_cast<int>(X(column)) + half; ++x)
                n += image.Near(x, y, colour, tolerance);
        return n;
    }
    // The plain chip colour at a cell's centre (a little below it), or -1.
    int ChipColour(const Bitmap& image, int column, int row) const {
        static constexpr uint32_t colours[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0x8E24AA, 0xFB8C00};
        for (int c = 0; c < 6; ++c)
            if (image.Near(static_cast<int>(X(column)), static_cast<int>(Y(row) + cell * 0.12f), colours[c],
                           30))
                return c;
        return -1;
    }
};

// Runs `kestrov play --size 540x960 ARGUMENTS --input-script DIR/input.txt` under xvfb-run with its
// data in DIR, its screenshots in DIR and its output in DIR/output.txt; the exit code. A run the
// virtual display failed to start is tried once more.
inline int PlayInWindow(const fs::path& dir, const std::string& arguments, const std::string& content,
                        const std::string& program) {
    std::ostringstream command;
    command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
               "KESTROV_NTP_SERVERS=127.0.0.1:9 "
            << "KESTROV_CONTENT='" << content << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
            << "' XDG_DATA_HOME='" << dir.string() << "' "
            << "timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '" << program << "' play --size 540x960 "
            << arguments << " --input-script '" << (dir / "input.txt").string() << "' --screenshots '"
            << dir.string() << "' >'" << (dir / "output.txt").string() << "' 2>&1";
    for (int attempt = 0;; ++attempt) {
        const int status = std::system(command.str().c_str());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if ((code >= 0 && code <= 2) || attempt == 1) return code;
    }
}

inline std::string Reported(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line, value;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) value = line.substr(name.size() + 1);
    return value;
}


}  // namespace Kestrov::WindowTesting
