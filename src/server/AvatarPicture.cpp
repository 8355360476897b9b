/*
 * Draws a placeholder avatar in memory as a complete BMP file. The player id is hashed to a
 * background colour, the headers are written field by field, and the pixels follow from two circle
 * tests. The same id and size give the same bytes, so nothing needs storing.
 */
#include "server/AvatarPicture.h"

#include <algorithm>
#include <cstdint>

namespace Kestrov::Server {

namespace {

// Lowest byte first, as BMP needs whatever the machine's own order: 54 becomes the bytes 54, 0, 0,
// 0.
void Put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}
void Put16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string AvatarPicture::Bmp(std::string_view playerId, int size) {
    size = std::clamp(size, 1, 512);
    // FNV-1a of the id picks the colours.
    uint32_t hash = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
    for (char character : playerId) hash = (hash ^ static_cast<unsigned char>(character)) * 16777619u;
    // Each channel takes other bits of the hash and lands in 60 to 219, darker than the 245 of the
    // figure.
    const uint8_t red = 60 + hash % 160, green = 60 + (hash >> 8) % 160, blue = 60 + (hash >> 16) % 160;
    // BMP rows are padded to a multiple of 4 bytes: at size 5, 15 bytes become 16.
    const int rowBytes = (size * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * size);
    std::string out;
    out.reserve(54 + pixelBytes);
    out += "BM";
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(size));
    Put32(out, static_cast<uint32_t>(size));  // Positive: rows from the bottom up.
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    const double s = size;
    for (int row = 0; row < size; ++row) {
        const double y = (size - 1 - row + 0.5) / s;  // 0 at the top.
        for (int column = 0; column < size; ++column) {
            const double x = (column + 0.5) / s;
            const double headX = x - 0.5, headY = y - 0.38;
            // The body's centre lies on the bottom edge, so only its upper half shows, as
            // shoulders.
            const double bodyX = x - 0.5, bodyY = y - 1.0;
            const bool head = headX * headX + headY * headY < 0.2 * 0.2;
            const bool body = bodyX * bodyX + bodyY * bodyY < 0.4 * 0.4;
            uint8_t r = red, g = green, b = blue;
            if (head || body) r = g = b = 245;
            out.push_back(static_cast<char>(b));
            out.push_back(static_cast<char>(g));
            out.push_back(static_cast<char>(r));
        }
        for (int pad = size * 3; pad < rowBytes; ++pad) out.push_back('\0');
    }
    return out;
}

}  // namespace Kestrov::Server
