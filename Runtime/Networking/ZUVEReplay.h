#pragma once

#include <cstdint>

namespace ZUVE
{
// Wrap-around order of counters: a is newer than b when it lies less than half the range ahead.
inline bool ZuveGtrThen32(uint32_t a, uint32_t b)
{
    return (a > b && a - b < 0x80000000u) || (a < b && b - a >= 0x80000000u);
}
inline bool ZuveGtrThen16(uint16_t a, uint16_t b)
{
    return (a > b && a - b < 0x8000) || (a < b && b - a >= 0x8000);
}
inline bool ZuveGtrThen8(uint8_t a, uint8_t b)
{
    return (a > b && a - b < 128) || (a < b && b - a > 127);
}

// Rejects packet ids already seen among the newest 33 and counts the ids skipped over.
class ReplayProtector
{
public:
    struct Result
    {
        bool replay;
        uint16_t lost;
    };

    void Stop() { m_Started = false; }
    // Starts with `newest` as the newest id and every older flag set. When the packet that
    // carried `newest` has not been checked yet (a data packet completing the connection), it
    // passes once; any later copy of the newest id is a replay.
    void Start(uint16_t newest, bool newestChecked = true)
    {
        m_Newest = newest;
        m_Flags = 0xFFFFFFFFu;
        m_Started = true;
        m_NewestUnchecked = !newestChecked;
    }
    bool IsStarted() const { return m_Started; }
    uint16_t Newest() const { return m_Newest; }

    Result Check(uint16_t id)
    {
        if (!m_Started)
            return {false, 0};
        const uint16_t ahead = static_cast<uint16_t>(id - m_Newest);
        if (ahead == 0)
        {
            // A second copy of the newest packet would deliver its messages twice.
            const bool firstPass = m_NewestUnchecked;
            m_NewestUnchecked = false;
            return {!firstPass, 0};
        }
        if (ahead < 0x8000)
        {
            // A jump past the window forgets every flag: only the new newest id is known.
            m_Flags = ahead < 32 ? ((m_Flags << ahead) | 1u) : 1u;
            m_Newest = id;
            return {false, static_cast<uint16_t>(ahead - 1)};
        }
        const uint16_t behind = static_cast<uint16_t>(m_Newest - id);
        if (behind > 32)
            return {false, 0};
        // Bit k flags the id k behind the newest; 32 behind has no bit. A late id is marked so
        // that a second copy of it is a replay.
        if (behind == 32)
            return {false, 0};
        const uint32_t bit = 1u << behind;
        if (m_Flags & bit)
            return {true, 0};
        m_Flags |= bit;
        return {false, 0};
    }

private:
    uint32_t m_Flags = 0;
    uint16_t m_Newest = 0;
    bool m_Started = false;
    bool m_NewestUnchecked = false;
};
} // namespace ZUVE
