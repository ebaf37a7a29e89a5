#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PeerNetwork
{
// A growable stream of bits read and written in the same order. Numbers travel in network byte
// order (big-endian) and bits fill each byte from the most significant one, so a multi-byte
// value written at a byte boundary is its plain big-endian form. A read that would run past the
// written bits fails and leaves both the target and the read position unchanged, so a short
// packet is read as far as it goes.
class BitStream
{
public:
    BitStream() = default;
    // Reads a received packet; the bytes are copied, so the packet may be freed afterwards.
    BitStream(const void* data, std::size_t byteCount);

    // Whole-byte typed values; bool is a single bit.
    void Write(bool value) { WriteBit(value); }
    void Write(std::uint8_t value) { WriteBits(value, 8); }
    void Write(std::int8_t value) { WriteBits(static_cast<std::uint8_t>(value), 8); }
    void Write(std::uint16_t value) { WriteBits(value, 16); }
    void Write(std::int16_t value) { WriteBits(static_cast<std::uint16_t>(value), 16); }
    void Write(std::uint32_t value) { WriteBits(value, 32); }
    void Write(std::int32_t value) { WriteBits(static_cast<std::uint32_t>(value), 32); }
    void Write(std::uint64_t value) { WriteBits(value, 64); }
    void Write(std::int64_t value) { WriteBits(static_cast<std::uint64_t>(value), 64); }
    void Write(float value);
    void Write(double value);

    bool Read(bool& value);
    bool Read(std::uint8_t& value) { return ReadInto(value, 8); }
    bool Read(std::int8_t& value) { return ReadInto(value, 8); }
    bool Read(std::uint16_t& value) { return ReadInto(value, 16); }
    bool Read(std::int16_t& value) { return ReadInto(value, 16); }
    bool Read(std::uint32_t& value) { return ReadInto(value, 32); }
    bool Read(std::int32_t& value) { return ReadInto(value, 32); }
    bool Read(std::uint64_t& value) { return ReadInto(value, 64); }
    bool Read(std::int64_t& value) { return ReadInto(value, 64); }
    bool Read(float& value);
    bool Read(double& value);

    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    bool ReadBit(bool& bit);

    // The low `count` bits of value (count <= 64), most significant of them first.
    void WriteBits(std::uint64_t value, unsigned count);
    bool ReadBits(std::uint64_t& value, unsigned count);

    // Raw bytes at the current bit position (not necessarily byte aligned).
    void WriteBytes(const void* data, std::size_t byteCount);
    bool ReadBytes(void* data, std::size_t byteCount);

    void AlignWriteToByteBoundary() { m_WriteBits = (m_WriteBits + 7) & ~std::size_t(7); Grow(); }
    void AlignReadToByteBoundary();
    bool IgnoreBits(std::size_t count);

    std::size_t GetNumberOfBitsUsed() const { return m_WriteBits; }
    std::size_t GetNumberOfBytesUsed() const { return (m_WriteBits + 7) / 8; }
    std::size_t GetNumberOfUnreadBits() const { return m_WriteBits - m_ReadBits; }
    std::size_t GetReadOffset() const { return m_ReadBits; }
    // Clamped to the written bits.
    void SetReadOffset(std::size_t bit) { m_ReadBits = bit < m_WriteBits ? bit : m_WriteBits; }
    void ResetReadPointer() { m_ReadBits = 0; }
    void Reset();

    const std::uint8_t* GetData() const { return m_Data.data(); }

private:
    template <class T>
    bool ReadInto(T& value, unsigned count)
    {
        std::uint64_t bits;
        if (!ReadBits(bits, count))
            return false;
        value = static_cast<T>(bits);
        return true;
    }
    void Grow() { m_Data.resize((m_WriteBits + 7) / 8, 0); }

    std::vector<std::uint8_t> m_Data;
    std::size_t m_WriteBits = 0;
    std::size_t m_ReadBits = 0;
};
} // namespace PeerNetwork
