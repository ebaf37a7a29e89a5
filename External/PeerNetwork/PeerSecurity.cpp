/*
 * Turns one X25519 exchange into two AES-256-GCM keys and uses them to seal and open packets. A
 * session starts with Create, which makes the key pair; the public halves are then swapped and
 * Agree hashes the shared secret into one key per direction. Seal and Open return false until
 * Agree has succeeded. A sealed packet is an 8-byte counter, the ciphertext and a 16-byte tag.
 * Sending uses one counter for the whole session, while receiving remembers the last accepted
 * counter of each stream.
 */
#include "External/PeerNetwork/PeerSecurity.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>

namespace PeerNetwork
{
namespace
{
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kCounterSize = 8;

// Four zero bytes, then the counter with its most significant byte first: counter 258 gives ten
// zero bytes followed by 1 and 2. Distinct counters therefore give distinct nonces, which GCM
// needs under one key.
void Nonce(std::uint64_t counter, std::uint8_t (&nonce)[12])
{
    std::memset(nonce, 0, sizeof nonce);
    for (int i = 0; i < 8; ++i)
        nonce[4 + i] = static_cast<std::uint8_t>(counter >> (56 - 8 * i));
}

// Hashes label, shared secret and both public keys with SHA-256. The two ends must feed the keys
// in the same order, initiator first, or they get different results; the label alone separates the
// two directions.
bool DirectionKey(const char* label, const std::uint8_t* shared, std::size_t sharedSize, const std::uint8_t* initiator,
                  const std::uint8_t* responder, std::array<std::uint8_t, 32>& key)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned size = 0;
    const bool ok = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(context, label, std::strlen(label)) == 1 &&
                    EVP_DigestUpdate(context, shared, sharedSize) == 1 &&
                    EVP_DigestUpdate(context, initiator, SecureSession::kPublicKeySize) == 1 &&
                    EVP_DigestUpdate(context, responder, SecureSession::kPublicKeySize) == 1 &&
                    EVP_DigestFinal_ex(context, key.data(), &size) == 1 && size == key.size();
    EVP_MD_CTX_free(context);
    return ok;
}

// One GCM pass; decrypt checks the tag. The stream number is the associated data.
bool Gcm(bool encrypt, const std::array<std::uint8_t, 32>& key, std::uint64_t counter, unsigned stream,
         const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::uint8_t* tag)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (context == nullptr)
        return false;
    std::uint8_t nonce[12];
    Nonce(counter, nonce);
    const std::uint8_t aad[4] = {static_cast<std::uint8_t>(stream >> 24), static_cast<std::uint8_t>(stream >> 16),
                                 static_cast<std::uint8_t>(stream >> 8), static_cast<std::uint8_t>(stream)};
    int length = 0;
    // An update with a null output feeds associated data, so it must come before the payload. An
    // empty payload skips its update and the tag then covers only the stream number.
    bool ok = EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, key.data(), nonce, encrypt ? 1 : 0) == 1 &&
              EVP_CipherUpdate(context, nullptr, &length, aad, sizeof aad) == 1 &&
              (size == 0 || EVP_CipherUpdate(context, out, &length, in, static_cast<int>(size)) == 1);
    // The expected tag has to be set before the final call, which does the comparison; when
    // encrypting, the tag exists only after that call. Decrypted bytes are already in `out` by
    // then, so the caller must drop them on failure.
    if (ok && !encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
    std::uint8_t rest[16];
    ok = ok && EVP_CipherFinal_ex(context, rest, &length) == 1;
    if (ok && encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    EVP_CIPHER_CTX_free(context);
    return ok;
}
} // namespace

std::unique_ptr<SecureSession> SecureSession::Create()
{
    std::unique_ptr<SecureSession> session(new SecureSession);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    const bool made = context != nullptr && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &key) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made)
        return nullptr;
    // From here the session owns the key, so the failure return below frees it through the
    // destructor.
    session->m_PrivateKey = key;
    std::size_t size = kPublicKeySize;
    if (EVP_PKEY_get_raw_public_key(key, session->m_Public.data(), &size) != 1 || size != kPublicKeySize)
        return nullptr;
    return session;
}

SecureSession::~SecureSession()
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_PrivateKey));
    // OPENSSL_cleanse is used because a plain memset on memory about to be released may be
    // optimised away.
    OPENSSL_cleanse(m_SendKey.data(), m_SendKey.size());
    OPENSSL_cleanse(m_ReceiveKey.data(), m_ReceiveKey.size());
}

bool SecureSession::Agree(const std::uint8_t* otherPublic, bool initiator)
{
    // One attempt per session: the private key is freed below even when the derivation fails, so a
    // retry needs a new session from Create.
    if (m_PrivateKey == nullptr || m_Ready)
        return false;
    EVP_PKEY* other = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, otherPublic, kPublicKeySize);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(static_cast<EVP_PKEY*>(m_PrivateKey), nullptr);
    std::uint8_t shared[32];
    std::size_t sharedSize = sizeof shared;
    // The library refuses a low-order key whose result would be all zeros.
    const bool derived = other != nullptr && context != nullptr && EVP_PKEY_derive_init(context) == 1 &&
                         EVP_PKEY_derive_set_peer(context, other) == 1 &&
                         EVP_PKEY_derive(context, shared, &sharedSize) == 1 && sharedSize == sizeof shared;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(other);
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_PrivateKey));
    m_PrivateKey = nullptr;
    if (!derived)
        return false;
    const std::uint8_t* initiatorKey = initiator ? m_Public.data() : otherPublic;
    const std::uint8_t* responderKey = initiator ? otherPublic : m_Public.data();
    // The key made with the first label is the initiator's send key and the responder's receive
    // key; the second label gives the reverse pair.
    m_Ready = DirectionKey("peer initiator to responder", shared, sizeof shared, initiatorKey, responderKey,
                           initiator ? m_SendKey : m_ReceiveKey) &&
              DirectionKey("peer responder to initiator", shared, sizeof shared, initiatorKey, responderKey,
                           initiator ? m_ReceiveKey : m_SendKey);
    OPENSSL_cleanse(shared, sizeof shared);
    return m_Ready;
}

bool SecureSession::Seal(unsigned stream, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    // Stopping at the maximum keeps the counter from wrapping to values, and so nonces, already
    // used with this key.
    if (!m_Ready || m_SendCounter == UINT64_MAX)
        return false;
    // Incremented first, so the first packet carries 1 and 0 can mean "none yet" at the receiver.
    // Streams share the counter: if stream 0 sends, then stream 1, then stream 0 again, stream 0
    // sees 1 and 3, which still rises.
    const std::uint64_t counter = ++m_SendCounter;
    // Ten bytes of data make 34: counter at 0, ciphertext at 8, tag at 18. `data` must not point
    // into `out`, which is resized and overwritten here.
    out.resize(kCounterSize + size + kTagSize);
    for (std::size_t i = 0; i < kCounterSize; ++i)
        out[i] = static_cast<std::uint8_t>(counter >> (56 - 8 * i));
    return Gcm(true, m_SendKey, counter, stream, data, size, out.data() + kCounterSize, out.data() + kCounterSize + size);
}

bool SecureSession::Open(unsigned stream, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    if (!m_Ready || size < kOverhead)
        return false;
    std::uint64_t counter = 0;
    for (std::size_t i = 0; i < kCounterSize; ++i)
        counter = (counter << 8) | data[i];
    // A new slot starts at 0, below the first counter sent. The stream number is the index, so the
    // vector grows to the highest number used.
    if (stream >= m_LastReceived.size())
        m_LastReceived.resize(stream + 1, 0);
    // Each stream arrives in send order (reliable ones in order, unreliable ones never older),
    // so a counter that does not rise is a replay.
    if (counter <= m_LastReceived[stream])
        return false;
    const std::size_t plainSize = size - kOverhead;
    out.resize(plainSize);
    // Gcm takes a writable tag because encryption fills it in, hence a copy of the const input.
    std::uint8_t tag[kTagSize];
    std::memcpy(tag, data + kCounterSize + plainSize, kTagSize);
    if (!Gcm(false, m_ReceiveKey, counter, stream, data + kCounterSize, plainSize, out.data(), tag))
    {
        out.clear();
        return false;
    }
    // Recorded only once the tag has matched; otherwise a forged packet with a huge counter would
    // make the genuine ones after it look old.
    m_LastReceived[stream] = counter;
    return true;
}
} // namespace PeerNetwork
