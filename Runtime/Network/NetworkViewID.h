#pragma once

#include <cstdint>
#include <string>

namespace PeerNetwork
{
class BitStream;
}

// Names a networked view on every peer: a scene ID (fixed when the scene was authored, qualified
// by the level prefix) or an ID allocated at run time from the server's batches.
struct NetworkViewID
{
    std::uint32_t m_LevelPrefix = 0;
    std::uint32_t m_ID = 0;
    std::uint32_t m_Type = 0; // 1 scene, 0 allocated

    // The largest allocated ID the compact form carries.
    static constexpr std::uint32_t kMaxAllocatedID = (1u << 29) - 1;

    static NetworkViewID Unassigned() { return {}; }

    void SetSceneID(std::uint32_t id) { *this = {0, id, 1}; }
    void SetAllocatedID(std::uint32_t id) { *this = {0, id, 0}; }
    void ReplaceLevelPrefix(std::uint32_t prefix) { m_LevelPrefix = prefix; }
    bool IsSceneID() const { return m_Type == 1; }

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    std::string ToString() const;

    // Compact form: 16 bits for small scene and allocated IDs, 32 otherwise. A value beyond the
    // ranges the form can hold writes nothing.
    void Write(PeerNetwork::BitStream& stream) const;
    // False when the stream is too short; the result is then the zero ID.
    bool Read(PeerNetwork::BitStream& stream);

    // Stored form: the number and the type; the level prefix is the running session's.
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};
