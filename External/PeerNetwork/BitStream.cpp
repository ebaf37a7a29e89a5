/*
 * Stores bits in a byte vector with separate write and read positions, both counted in bits. Bit n
 * sits in byte n / 8 under the mask 0x80 >> (n % 8), and the vector is kept at the written bits
 * rounded up to whole bytes. The whole-byte shortcuts append straight to the vector and depend on
 * that size.
 */
#include "External/PeerNetwork/BitStream.h"

#include <cstring>

namespace PeerNetwork
{
// All bits of the packet count as written, so padding in the sender's last byte shows up as up to
// seven extra unread bits.
BitStream::BitStream(const void* data, std::size_t byteCount)
    : m_Data(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + byteCount),
      m_WriteBits(byteCount * 8)
{
}

void BitStream::WriteBit(bool bit)
{
    // The position moves first because Grow sizes the vector from it. New bytes are zero, so only
    // set bits need storing: bit 10 goes to byte 1 with mask 0x20.
    const std::size_t at = m_WriteBits++;
    Grow();
    if (bit)
        m_Data[at >> 3] |= static_cast<std::uint8_t>(0x80u >> (at & 7));
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBits >= m_WriteBits)
        return false;
    const std::size_t at = m_ReadBits++;
    bit = (m_Data[at >> 3] & (0x80u >> (at & 7))) != 0;
    return true;
}

bool BitStream::Read(bool& value)
{
    return ReadBit(value);
}

void BitStream::WriteBits(std::uint64_t value, unsigned count)
{
    if (count > 64)
        count = 64;
    // Byte at a time where the stream is aligned, which is the common case for whole numbers.
    while (count >= 8 && (m_WriteBits & 7) == 0)
    {
        // For 0x1234 with a count of 16, the shift is 8 and then 0, which appends 0x12 and then
        // 0x34.
        count -= 8;
        m_Data.push_back(static_cast<std::uint8_t>(value >> count));
        m_WriteBits += 8;
    }
    while (count > 0)
    {
        --count;
        WriteBit(((value >> count) & 1u) != 0);
    }
}

bool BitStream::ReadBits(std::uint64_t& value, unsigned count)
{
    if (count > 64 || GetNumberOfUnreadBits() < count)
        return false;
    std::uint64_t result = 0;
    while (count >= 8 && (m_ReadBits & 7) == 0)
    {
        result = (result << 8) | m_Data[m_ReadBits >> 3];
        m_ReadBits += 8;
        count -= 8;
    }
    while (count > 0)
    {
        bool bit = false;
        ReadBit(bit);
        result = (result << 1) | (bit ? 1u : 0u);
        --count;
    }
    value = result;
    return true;
}

void BitStream::Write(float value)
{
    std::uint32_t bits;
    // The bit pattern is copied because a pointer cast would break the aliasing rules; the integer
    // overload settles the byte order.
    std::memcpy(&bits, &value, sizeof bits);
    Write(bits);
}

void BitStream::Write(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Write(bits);
}

bool BitStream::Read(float& value)
{
    std::uint32_t bits;
    if (!Read(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool BitStream::Read(double& value)
{
    std::uint64_t bits;
    if (!Read(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

void BitStream::WriteBytes(const void* data, std::size_t byteCount)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if ((m_WriteBits & 7) == 0)
    {
        m_Data.insert(m_Data.end(), bytes, bytes + byteCount);
        m_WriteBits += byteCount * 8;
        return;
    }
    for (std::size_t i = 0; i < byteCount; ++i)
        WriteBits(bytes[i], 8);
}

bool BitStream::ReadBytes(void* data, std::size_t byteCount)
{
    // Dividing the bits left, not multiplying byteCount, keeps a huge count from wrapping past the
    // check.
    if (byteCount > GetNumberOfUnreadBits() / 8)
        return false;
    auto* bytes = static_cast<std::uint8_t*>(data);
    if ((m_ReadBits & 7) == 0)
    {
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (byteCount > 0)
            std::memcpy(bytes, m_Data.data() + (m_ReadBits >> 3), byteCount);
        m_ReadBits += byteCount * 8;
        return true;
    }
    for (std::size_t i = 0; i < byteCount; ++i)
    {
        std::uint64_t bits = 0;
        ReadBits(bits, 8);
        bytes[i] = static_cast<std::uint8_t>(bits);
    }
    return true;
}

void BitStream::AlignReadToByteBoundary()
{
    // Rounds up to a multiple of 8: 9 becomes 16, and 16 stays 16.
    SetReadOffset((m_ReadBits + 7) & ~std::size_t(7));
}

bool BitStream::IgnoreBits(std::size_t count)
{
    if (count > GetNumberOfUnreadBits())
        return false;
    m_ReadBits += count;
    return true;
}

void BitStream::Reset()
{
    m_Data.clear();
    m_WriteBits = 0;
    m_ReadBits = 0;
}
} // namespace PeerNetwork
