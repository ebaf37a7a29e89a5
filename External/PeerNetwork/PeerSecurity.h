#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace PeerNetwork
{
// The keys of one secured connection: an ephemeral X25519 exchange gives each direction its own
// AES-256-GCM key. Every packet carries its 64-bit counter (the GCM nonce) and is bound to its
// stream (channel and reliability), whose counters must rise, so a packet replayed, moved to
// another stream or changed in transit fails to open.
class SecureSession
{
public:
    static constexpr std::size_t kPublicKeySize = 32;
    static constexpr std::size_t kOverhead = 8 + 16; // counter in front, tag behind
    using PublicKey = std::array<std::uint8_t, kPublicKeySize>;

    // A fresh key pair for one handshake; null when the crypto library refuses.
    static std::unique_ptr<SecureSession> Create();
    ~SecureSession();
    SecureSession(const SecureSession&) = delete;
    SecureSession& operator=(const SecureSession&) = delete;

    const PublicKey& GetPublicKey() const { return m_Public; }
    // Derives both directions' keys from the other side's public key and forgets the private
    // key. `initiator` is the connecting side; it decides which key is whose.
    bool Agree(const std::uint8_t* otherPublic, bool initiator);
    bool IsReady() const { return m_Ready; }

    // stream: channel and reliability; the sealed packet authenticates it.
    bool Seal(unsigned stream, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
    bool Open(unsigned stream, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

private:
    SecureSession() = default;

    void* m_PrivateKey = nullptr; // EVP_PKEY, until Agree
    PublicKey m_Public{};
    std::array<std::uint8_t, 32> m_SendKey{};
    std::array<std::uint8_t, 32> m_ReceiveKey{};
    std::uint64_t m_SendCounter = 0;
    std::vector<std::uint64_t> m_LastReceived; // per stream, 0: none yet
    bool m_Ready = false;
};
} // namespace PeerNetwork
