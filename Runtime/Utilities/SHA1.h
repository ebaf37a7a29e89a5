#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// SHA-1 (FIPS 180-4). Names download-cache folders; not for anything that must resist an
// attacker (SHA-1 collisions can be made).
class SHA1
{
public:
    static constexpr size_t kDigestSize = 20;

    SHA1() { Reset(); }
    void Reset();
    void Update(const void* data, size_t length);
    // The digest; the object must be Reset before it hashes again.
    void Finish(uint8_t digest[kDigestSize]);

private:
    void ProcessBlock(const uint8_t* block);

    uint32_t m_State[5];
    uint64_t m_Length;
    uint8_t m_Buffer[64];
    size_t m_Buffered;
};

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal characters.
std::string GenerateHash(const void* data, size_t length);
