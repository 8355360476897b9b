#include "server/ServerCrypto.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace Kestrov::Server {

namespace {

// OWASP's Argon2id minimum: 19 MiB of memory, 2 passes.
constexpr unsigned long long PasswordOperations = 2;
constexpr std::size_t PasswordMemory = 19 * 1024 * 1024;
constexpr int ConcurrentHashes = 4;

class HashSlots {
public:
    void Enter() {
        std::unique_lock lock(mutex_);
        free_.wait(lock, [&] { return used_ < ConcurrentHashes; });
        ++used_;
    }
    void Leave() {
        {
            std::lock_guard lock(mutex_);
            --used_;
        }
        free_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    int used_ = 0;
};

HashSlots& Slots() {
    static HashSlots slots;
    return slots;
}

struct HashSlot {
    HashSlot() { Slots().Enter(); }
    ~HashSlot() { Slots().Leave(); }
};

const std::string& DummyHash() {
    static const std::string hash = ServerCrypto::HashPassword("not a password of anyone");
    return hash;
}

}  // namespace

bool ServerCrypto::Initialize() { return sodium_init() >= 0; }

std::string ServerCrypto::Base64Url(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

std::string ServerCrypto::RandomToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return Base64Url(bytes, sizeof bytes);
}

std::string ServerCrypto::RandomId(std::string_view prefix) {
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(prefix) + hex;
}

std::string ServerCrypto::TokenHash(std::string_view token) {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string ServerCrypto::HashPassword(std::string_view password) {
    HashSlot slot;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), PasswordOperations, PasswordMemory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        // Only when the memory cannot be had; the caller's request fails rather than storing a weak hash.
        throw std::runtime_error("out of memory for a password hash");
    }
    return hash;
}

bool ServerCrypto::VerifyPassword(const std::string& hash, std::string_view password) {
    HashSlot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void ServerCrypto::VerifyNothing(std::string_view password) { (void)VerifyPassword(DummyHash(), password); }

std::string ServerCrypto::PkceChallenge(std::string_view verifier) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    return Base64Url(digest, sizeof digest);
}

bool ServerCrypto::SameText(std::string_view one, std::string_view other) {
    if (one.size() != other.size()) return false;
    return sodium_memcmp(one.data(), other.data(), one.size()) == 0;
}

}  // namespace Kestrov::Server
