#pragma once
// The server's secrets, all through libsodium: random tokens and ids, the hash a token is kept under,
// Argon2id password hashes and the PKCE check of the authorization-code flow.

#include <string>
#include <string_view>

namespace Kestrov::Server {

class ServerCrypto {
public:
    // Initialises libsodium; false when it cannot (no source of randomness).
    static bool Initialize();

    // 32 random bytes as unpadded base64url (43 characters): an access token, a code, a backend token.
    static std::string RandomToken();
    // `prefix` followed by 24 random hexadecimal digits.
    static std::string RandomId(std::string_view prefix);
    // What a token is stored and looked up under: its BLAKE2b-256 digest in hexadecimal. Tokens carry
    // 256 random bits, so a fast hash keeps them as safe at rest as a slow one would.
    static std::string TokenHash(std::string_view token);

    // An Argon2id hash with its salt and parameters, in the standard "$argon2id$..." form. At most four
    // are computed at once, so that a burst of sign-ins cannot take all the memory.
    static std::string HashPassword(std::string_view password);
    static bool VerifyPassword(const std::string& hash, std::string_view password);
    // Spends the time a verification takes, for a login that does not exist, so that answer times do
    // not tell which logins exist.
    static void VerifyNothing(std::string_view password);

    // The S256 challenge of a PKCE verifier: unpadded base64url of its SHA-256.
    static std::string PkceChallenge(std::string_view verifier);
    // Compares in constant time.
    static bool SameText(std::string_view one, std::string_view other);

    static std::string Base64Url(const unsigned char* bytes, std::size_t size);
};

}  // namespace Kestrov::Server
