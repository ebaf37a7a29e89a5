/*
 * Writes typed values to a bit stream or reads them back, the direction being fixed at
 * construction. In delta mode it also walks two byte buffers side by side: the previous state at
 * m_ReadPos and the new state at m_WritePos. A value has to advance both positions even when it is
 * unchanged or fails to read, or the values after it are compared with the wrong bytes. Numbers
 * and view IDs share SerializeValue, while bools, strings and raw buffers have paths of their own.
 * Failed reads are remembered in m_NoErrors, except for strings.
 */
#include "Runtime/Network/BitstreamPacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "External/PeerNetwork/BitStream.h"
#include "External/PeerNetwork/StringCompressor.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// What travels for one value; view IDs use their compact form.
template <class T>
void WriteWire(PeerNetwork::BitStream& s, const T& value)
{
    s.Write(value);
}
template <class T>
bool ReadWire(PeerNetwork::BitStream& s, T& value)
{
    return s.Read(value);
}
// For an equally good match a plain function is preferred to a template, so SerializeValue picks
// this overload for view IDs and the template for the rest.
void WriteWire(PeerNetwork::BitStream& s, const NetworkViewID& value)
{
    value.Write(s);
}
bool ReadWire(PeerNetwork::BitStream& s, NetworkViewID& value)
{
    // Read into a temporary, so a failed read leaves the caller's ID as it was.
    NetworkViewID read;
    if (!read.Read(s))
        return false;
    value = read;
    return true;
}
} // namespace

// Leaves m_NewState null, which turns delta mode off: values travel in full and no state is read
// or built.
BitstreamPacker::BitstreamPacker(PeerNetwork::BitStream& stream, bool reading)
    : m_Stream(stream), m_IsReading(reading)
{
}

// A null previous state forces its size to 0, so the bounds checks in ReadPackState fail before
// the pointer is used.
BitstreamPacker::BitstreamPacker(PeerNetwork::BitStream& stream, std::vector<std::uint8_t>* newState,
                                 const std::uint8_t* previousState, int previousSize, bool reading)
    : m_Stream(stream), m_PreviousState(previousState), m_PreviousSize(previousState ? previousSize : 0),
      m_NewState(newState), m_IsReading(reading)
{
}

// Stores a 4-byte length and then the characters without a terminator. Starting at position 10,
// "abc" puts its length at 10 to 13 and its text at 14 to 16, and leaves m_WritePos at 17.
void BitstreamPacker::WritePackState(const std::string& value)
{
    const auto length = static_cast<std::uint32_t>(value.size());
    WritePackState(length);
    const std::size_t end = static_cast<std::size_t>(m_WritePos) + length;
    if (m_NewState->size() < end)
        m_NewState->resize(end);
    if (length > 0)
        std::memcpy(m_NewState->data() + m_WritePos, value.data(), length);
    m_WritePos = static_cast<int>(end);
}

void BitstreamPacker::ReadPackState(std::string& value)
{
    // Cleared first, so a previous state that ends too early yields an empty string.
    value.clear();
    std::uint32_t length = 0;
    if (m_ReadPos < 0 || m_ReadPos + 4 > m_PreviousSize)
        return;
    std::memcpy(&length, m_PreviousState + m_ReadPos, 4);
    m_ReadPos += 4;
    // Compared in 64 bits: a length near 2^32 must not wrap into a small range.
    if (static_cast<long long>(m_ReadPos) + length <= m_PreviousSize)
        value.assign(reinterpret_cast<const char*>(m_PreviousState + m_ReadPos), length);
    m_ReadPos = static_cast<int>(std::min<long long>(static_cast<long long>(m_ReadPos) + length, 0x7FFFFFFF));
}

// Common path for numbers and view IDs; `same` decides whether a value is close enough to its
// baseline to be held back.
template <class T, class Same>
void BitstreamPacker::SerializeValue(T& value, Same same)
{
    if (!m_IsReading)
    {
        if (!IsDelta())
        {
            WriteWire(m_Stream, value);
            m_IsDifferent = true;
            return;
        }
        T previous;
        ReadPackState(previous);
        if (same(value, previous))
        {
            m_Stream.Write0();
            // Stores the baseline, not the current value, because that is what the receiver still
            // has. With a maximum of 0.5 and a baseline of 1.0, 1.3 is held back and the baseline
            // stays 1.0, so a later 1.6 differs by 0.6 and is sent. Storing 1.3 would let slow
            // drift go unsent for ever.
            WritePackState(previous);
        }
        else
        {
            m_Stream.Write1();
            WriteWire(m_Stream, value);
            WritePackState(value);
            m_IsDifferent = true;
        }
        return;
    }
    if (!IsDelta())
    {
        if (!ReadWire(m_Stream, value))
            m_NoErrors = false;
        return;
    }
    T previous;
    ReadPackState(previous);
    bool changed = false;
    if (!m_Stream.ReadBit(changed))
    {
        m_NoErrors = false;
        // With the changed bit missing, the baseline is the last value known to be good.
        value = previous;
    }
    else if (changed)
    {
        T read = previous;
        if (!ReadWire(m_Stream, read))
        {
            m_NoErrors = false;
            // Discards whatever a failed read may have left in the temporary.
            read = previous;
        }
        value = read;
    }
    else
        value = previous;
    // Done after errors too, so the new state keeps its layout for the values that follow.
    WritePackState(value);
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    SerializeValue(value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; });
}

void BitstreamPacker::Serialize(std::uint32_t& value)
{
    SerializeValue(value, [](std::uint32_t a, std::uint32_t b) { return a == b; });
}

void BitstreamPacker::Serialize(short& value)
{
    SerializeValue(value, [](short a, short b) { return a == b; });
}

void BitstreamPacker::Serialize(std::uint8_t& value)
{
    SerializeValue(value, [](std::uint8_t a, std::uint8_t b) { return a == b; });
}

// With a maximum of 0 only equal values are held back; the header's default of -1 sends each
// value, repeated or not.
void BitstreamPacker::Serialize(float& value, float maxDelta)
{
    // A NaN difference fails the comparison, so it counts as changed; so does any negative maximum.
    SerializeValue(value, [maxDelta](float a, float b) { return std::fabs(a - b) <= maxDelta; });
}

// Each component has its own changed bit in delta mode, so a move along x alone costs one float
// and three bits.
void BitstreamPacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

// Components are held back one by one and nothing is renormalised here, so with a positive maximum
// a received rotation can mix new and baseline components.
void BitstreamPacker::Serialize(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void BitstreamPacker::Serialize(bool& value)
{
    // No changed bit: the value bit costs the same.
    if (!m_IsReading)
    {
        m_Stream.WriteBit(value);
        if (!IsDelta())
        {
            m_IsDifferent = true;
            return;
        }
        std::uint8_t previous = 0;
        ReadPackState(previous);
        const std::uint8_t now = value ? 1 : 0;
        WritePackState(now);
        // Any non-zero baseline byte counts as true, hence the reduction to 0 or 1 before
        // comparing.
        if (now != (previous != 0 ? 1 : 0))
            m_IsDifferent = true;
        return;
    }
    bool bit = false;
    if (m_Stream.ReadBit(bit))
        value = bit;
    else
        m_NoErrors = false;
    if (IsDelta())
    {
        // Read only to move m_ReadPos past this bool's byte.
        std::uint8_t skipped = 0;
        ReadPackState(skipped);
        const std::uint8_t now = value ? 1 : 0;
        WritePackState(now);
    }
}

void BitstreamPacker::Serialize(std::string& value)
{
    const auto& compressor = PeerNetwork::StringCompressor::Instance();
    if (!m_IsReading)
    {
        if (!IsDelta())
        {
            compressor.EncodeString(value.c_str(), kMaxStringBuffer, m_Stream);
            m_IsDifferent = true;
            return;
        }
        std::string previous;
        ReadPackState(previous);
        if (previous == value)
        {
            m_Stream.Write0();
            WritePackState(previous);
        }
        else
        {
            m_Stream.Write1();
            compressor.EncodeString(value.c_str(), kMaxStringBuffer, m_Stream);
            WritePackState(value);
            m_IsDifferent = true;
        }
        return;
    }
    // String reads never count as errors: a bad string leaves the rest of the state usable.
    char buffer[kMaxStringBuffer];
    if (!IsDelta())
    {
        // Without a baseline to fall back on, a failed decode gives an empty string.
        value = compressor.DecodeString(buffer, sizeof buffer, m_Stream) ? std::string(buffer) : std::string();
        return;
    }
    std::string previous;
    ReadPackState(previous);
    bool changed = false;
    // The text is decoded only when the bit was read and is set. A missing bit, a clear bit and a
    // failed decode all end in the baseline value.
    if (m_Stream.ReadBit(changed) && changed && compressor.DecodeString(buffer, sizeof buffer, m_Stream))
        value = buffer;
    else
        value = previous;
    WritePackState(value);
}

// Sends no length, so both sides must pass the same one, and touches neither state buffer.
void BitstreamPacker::Serialize(char* buffer, int length)
{
    // Also keeps a negative length from becoming a huge count in the casts below.
    if (length <= 0)
        return;
    if (!m_IsReading)
    {
        m_Stream.WriteBytes(buffer, static_cast<std::size_t>(length));
        m_IsDifferent = true;
    }
    else if (!m_Stream.ReadBytes(buffer, static_cast<std::size_t>(length)))
        m_NoErrors = false;
}
