#pragma once

#include <cstddef>
#include <cstdint>

// Splitting messages of fragmented channels and putting them back together on the main thread.
// One context per fragmented channel of each connection.

namespace ZUVE
{
constexpr int kMaxFragments = 128;

// The number of fragments a message of `length` bytes needs; 0 when it needs more than 128
// (the send then fails with NoFreeResources).
inline int FragmentCountFor(size_t length, uint16_t fragmentSize)
{
    if (fragmentSize == 0)
        return 0;
    const size_t count = length == 0 ? 1 : (length + fragmentSize - 1) / fragmentSize;
    return count > static_cast<size_t>(kMaxFragments) ? 0 : static_cast<int>(count);
}

struct FragmentPiece
{
    void* buffer = nullptr;          // the packet buffer holding the payload, released when done
    const uint8_t* payload = nullptr;
    uint16_t length = 0;
};

class FragmentedMessageContext
{
public:
    typedef void (*ReleaseFunction)(void* buffer, void* user);

    enum class Result
    {
        Stored,   // kept; the group is not complete yet
        Complete, // the group is whole: read it with CompleteLength and CopyOut
        Dropped,  // released: older group, duplicate, or fragment fields that do not fit
    };

    FragmentedMessageContext(uint8_t firstOutgoingGroup, ReleaseFunction release, void* user);
    ~FragmentedMessageContext();
    FragmentedMessageContext(const FragmentedMessageContext&) = delete;
    FragmentedMessageContext& operator=(const FragmentedMessageContext&) = delete;

    // The group id of the next outgoing message (255 is followed by 1; 0 is never used).
    uint8_t NextOutgoingGroup();

    Result Accept(uint8_t group, uint8_t index, uint8_t count, const FragmentPiece& piece);
    bool IsComplete() const { return m_Group != 0 && m_Received == m_Count; }
    size_t CompleteLength() const;
    // Copies the complete message in index order and empties the context; false (nothing
    // changed) when the destination is too small.
    bool CopyOut(uint8_t* destination, size_t capacity);
    uint8_t GroupBeingAssembled() const { return m_Group; }
    // Releases a group in assembly and starts outgoing groups after `outgoingGroup`.
    void Reset(uint8_t outgoingGroup)
    {
        Abandon();
        m_OutgoingGroup = outgoingGroup == 0 ? 1 : outgoingGroup;
    }

private:
    void Release(FragmentPiece& piece);
    void Abandon();

    uint8_t m_OutgoingGroup;
    uint8_t m_Group = 0;
    FragmentPiece m_Pieces[kMaxFragments];
    uint8_t m_Received = 0;
    uint8_t m_Count = 0;
    ReleaseFunction m_Release;
    void* m_User;
};
} // namespace ZUVE
