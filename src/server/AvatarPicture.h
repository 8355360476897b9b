#pragma once
// The picture the server shows for a player who has not uploaded one: a square BMP (24-bit, so every
// image loader reads it) of a round head and shoulders in a colour of its own per player id.

#include <string>
#include <string_view>

namespace Kestrov::Server {

class AvatarPicture {
public:
    // `size` pixels square (1 to 512).
    static std::string Bmp(std::string_view playerId, int size);
};

}  // namespace Kestrov::Server
