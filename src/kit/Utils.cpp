#include "kit/Utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Kestrov::Kit {

float Utils::Angle(Engine::Vector2 vector) {
    const float length = vector.Magnitude();
    if (length < 1e-15f) return 0;
    float cosine = vector.x / length;
    cosine = cosine < -1 ? -1 : (cosine > 1 ? 1 : cosine);
    const float angle = std::acos(cosine) * (180.0f / 3.14159265358979f);
    return vector.y < 0 ? 360.0f - angle : angle;
}

Engine::Vector2 Utils::Rotate(Engine::Vector2 vector, float angle) {
    const float radians = angle * (3.14159265358979f / 180.0f);
    const float cosine = std::cos(radians), sine = std::sin(radians);
    return {vector.x * cosine - vector.y * sine, vector.x * sine + vector.y * cosine};
}

bool Utils::DistanceIsLessThen(Engine::Vector2 vector, float maxDistance) {
    if (std::fabs(vector.x) > maxDistance || std::fabs(vector.y) > maxDistance) return false;
    return vector.x * vector.x + vector.y * vector.y <= maxDistance * maxDistance;
}

double Utils::CheckSum(std::u16string_view text) {
    // Term of unit i with value v after a unit with value p, where w = v + 1 and pw = p + 1 (0 before the
    // first unit): (i + 1) * 31 * w + w * pw * 7. The +1 keeps a zero unit from adding nothing; the
    // position factor catches exchanges and shifts, the product with the previous unit catches a
    // changed neighbour. Wrapping 32-bit arithmetic, done unsigned so overflow is defined.
    double sum = 0;
    uint32_t previous = 0;
    uint32_t position = 1;
    for (char16_t unit : text) {
        const uint32_t weight = static_cast<uint32_t>(unit) + 1;
        const uint32_t term = position * 31u * weight + weight * previous * 7u;
        sum += static_cast<int32_t>(term);
        previous = weight;
        ++position;
    }
    return sum;
}

double Utils::CheckSum(std::string_view utf8) { return CheckSum(std::u16string_view(Utf8ToUtf16(utf8))); }

std::string Utils::CheckSumText(double checkSum) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", checkSum);
    return buffer;
}

std::u16string Utils::Utf8ToUtf16(std::string_view utf8) {
    std::u16string result;
    result.reserve(utf8.size());
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            result.push_back(lead);
            ++i;
            continue;
        }
        // Sequence length and the allowed range of the second byte (rejects overlong forms,
        // surrogates and code points above U+10FFFF).
        int length = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xBF;
        uint32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) secondLow = 0xA0;
            if (lead == 0xED) secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;
        }
        if (length == 0) {
            result.push_back(u'\xFFFD');
            ++i;
            continue;
        }
        // Take continuation bytes while valid; a broken sequence is replaced as a whole, up to the
        // first byte that does not belong to it.
        size_t taken = 1;
        bool complete = true;
        for (int k = 1; k < length; ++k) {
            if (i + taken >= utf8.size()) {
                complete = false;
                break;
            }
            const unsigned char next = byteAt(i + taken);
            const unsigned char low = k == 1 ? secondLow : 0x80, high = k == 1 ? secondHigh : 0xBF;
            if (next < low || next > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++taken;
        }
        i += taken;
        if (!complete) {
            result.push_back(u'\xFFFD');
            continue;
        }
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(codePoint));
        }
    }
    return result;
}

}  // namespace Kestrov::Kit
