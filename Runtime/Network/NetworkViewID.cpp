/*
 * Turns a view ID into log text and into a bit-packed wire form and back. Write picks the shortest
 * layout whose fields hold the number, and Read follows the same leading bits to learn the field
 * widths, so the two have to change together.
 */
#include "Runtime/Network/NetworkViewID.h"

#include <cstdio>

#include "External/PeerNetwork/BitStream.h"

std::string NetworkViewID::ToString() const
{
    char buffer[128];
    if (IsSceneID())
        std::snprintf(buffer, sizeof buffer, "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(buffer, sizeof buffer, "AllocatedID: %u", m_ID);
    return buffer;
}

void NetworkViewID::Write(PeerNetwork::BitStream& stream) const
{
    if (m_Type == 1)
    {
        // Scene ID 5 under prefix 3 goes out as two zero bits, 4 bits of prefix and 10 of number,
        // 16 in all. ID 2000 needs more than ten bits and takes the 32-bit layout below: three
        // marker bits, then 15 and 14.
        if (m_ID < 1024 && m_LevelPrefix <= 15)
        {
            stream.Write0();
            stream.Write0();
            stream.WriteBits(m_LevelPrefix, 4);
            stream.WriteBits(m_ID, 10);
        }
        else if (m_ID < 16384 && m_LevelPrefix < 32768)
        {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            stream.WriteBits(m_LevelPrefix, 15);
            stream.WriteBits(m_ID, 14);
        }
    }
    else
    {
        if (m_ID < 16384)
        {
            stream.Write0();
            stream.Write1();
            stream.WriteBits(m_ID, 14);
        }
        else if (m_ID <= kMaxAllocatedID)
        {
            stream.Write1();
            stream.Write0();
            stream.Write1();
            stream.WriteBits(m_ID, 29);
        }
    }
}

bool NetworkViewID::Read(PeerNetwork::BitStream& stream)
{
    *this = Unassigned();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool wide = false;
    stream.ReadBit(wide);
    bool reserved = false;
    if (wide)
    {
        stream.ReadBit(reserved);
        // Two marker bits are already consumed here, so 30 unread bits complete a 32-bit form.
        if (stream.GetNumberOfUnreadBits() < (reserved ? 62u : 30u))
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    m_Type = allocated ? 0 : 1;
    if (reserved)
        return true;
    std::uint64_t prefix = 0;
    std::uint64_t id = 0;
    if (allocated)
        stream.ReadBits(id, wide ? 29 : 14);
    else
    {
        stream.ReadBits(prefix, wide ? 15 : 4);
        stream.ReadBits(id, wide ? 14 : 10);
    }
    m_LevelPrefix = static_cast<std::uint32_t>(prefix);
    m_ID = static_cast<std::uint32_t>(id);
    return true;
}
