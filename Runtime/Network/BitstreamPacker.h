#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

namespace PeerNetwork
{
class BitStream;
}
struct Vector3f;
struct Quaternionf;

// Packs or unpacks one typed value per call, the same sequence of calls on both sides. Given a
// previous state it sends a single "changed" bit for each value equal to its baseline and builds
// the next baseline in the same pass. The states stay on this peer, in its own byte order.
class BitstreamPacker
{
public:
    // Longest string a packed value carries, terminator included.
    static constexpr std::size_t kMaxStringBuffer = 4096;

    BitstreamPacker(PeerNetwork::BitStream& stream, bool reading);
    // Delta when newState is given; previousState may be null (every value then compares with
    // zero, false, the zero ID or "").
    BitstreamPacker(PeerNetwork::BitStream& stream, std::vector<std::uint8_t>* newState,
                    const std::uint8_t* previousState, int previousSize, bool reading);

    void Serialize(NetworkViewID& value);
    void Serialize(float& value, float maxDelta = -1.0f);
    void Serialize(bool& value);
    void Serialize(std::uint32_t& value);
    void Serialize(short& value);
    void Serialize(std::uint8_t& value);
    void Serialize(Vector3f& value, float maxDelta = -1.0f);
    void Serialize(Quaternionf& value, float maxDelta = -1.0f);
    void Serialize(std::string& value);
    // Without delta only: the caller's buffer of `length` bytes.
    void Serialize(char* buffer, int length);

    bool IsReading() const { return m_IsReading; }
    bool HasErrors() const { return !m_NoErrors; }
    bool IsDifferent() const { return m_IsDifferent; }

    PeerNetwork::BitStream& m_Stream;
    int m_ReadPos = 0;
    const std::uint8_t* m_PreviousState = nullptr;
    int m_PreviousSize = 0;
    std::vector<std::uint8_t>* m_NewState = nullptr;
    int m_WritePos = 0;
    bool m_IsDifferent = false;
    bool m_IsReading = false;
    bool m_NoErrors = true;

    template <class T>
    void WritePackState(const T& value);
    template <class T>
    void ReadPackState(T& value);
    void WritePackState(const std::string& value);
    void ReadPackState(std::string& value);

private:
    bool IsDelta() const { return m_NewState != nullptr; }
    template <class T, class Same>
    void SerializeValue(T& value, Same same);
};

template <class T>
inline void BitstreamPacker::WritePackState(const T& value)
{
    const std::size_t end = static_cast<std::size_t>(m_WritePos) + sizeof(T);
    if (m_NewState->size() < end)
        m_NewState->resize(end);
    std::memcpy(m_NewState->data() + m_WritePos, &value, sizeof(T));
    m_WritePos = static_cast<int>(end);
}

template <class T>
inline void BitstreamPacker::ReadPackState(T& value)
{
    if (m_ReadPos + static_cast<int>(sizeof(T)) <= m_PreviousSize)
        std::memcpy(&value, m_PreviousState + m_ReadPos, sizeof(T));
    else
        value = T{};
    m_ReadPos += static_cast<int>(sizeof(T));
}
