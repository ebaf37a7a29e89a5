/*
 * Rebuilds one message from fragments that may arrive in any order. Accept files each piece under
 * its index until the group is whole, then CopyOut joins the pieces and empties the context. One
 * group is assembled at a time, and a newer group pushes out an unfinished older one.
 */
#include "Runtime/Networking/ZUVEFragments.h"

#include <cstring>

#include "Runtime/Networking/ZUVEReplay.h"

namespace ZUVE
{
FragmentedMessageContext::FragmentedMessageContext(uint8_t firstOutgoingGroup, ReleaseFunction release, void* user)
    : m_OutgoingGroup(firstOutgoingGroup == 0 ? 1 : firstOutgoingGroup), m_Release(release), m_User(user)
{
}

FragmentedMessageContext::~FragmentedMessageContext()
{
    Abandon();
}

uint8_t FragmentedMessageContext::NextOutgoingGroup()
{
    m_OutgoingGroup = m_OutgoingGroup == 255 ? 1 : static_cast<uint8_t>(m_OutgoingGroup + 1);
    return m_OutgoingGroup;
}

void FragmentedMessageContext::Release(FragmentPiece& piece)
{
    if (piece.payload != nullptr && m_Release != nullptr)
        m_Release(piece.buffer, m_User);
    piece = FragmentPiece();
}

void FragmentedMessageContext::Abandon()
{
    if (m_Group != 0)
        for (int i = 0; i < m_Count; ++i)
            Release(m_Pieces[i]);
    m_Group = 0;
    m_Received = 0;
    m_Count = 0;
}

// A piece with a payload is taken over whatever the result, so the caller must not release its
// buffer as well.
FragmentedMessageContext::Result FragmentedMessageContext::Accept(uint8_t group, uint8_t index, uint8_t count,
                                                                  const FragmentPiece& piece)
{
    FragmentPiece incoming = piece;
    // Fields from the wire that would index past the 128 entries, or a group whose count
    // changes midway, are dropped before they touch the context.
    if (group == 0 || count == 0 || count > kMaxFragments || index >= count || piece.payload == nullptr ||
        (group == m_Group && count != m_Count))
    {
        Release(incoming);
        return Result::Dropped;
    }
    if (m_Group == 0 || ZuveGtrThen8(group, m_Group))
    {
        Abandon();
        m_Group = group;
        m_Count = count;
    }
    else if (group != m_Group)
    {
        Release(incoming);
        return Result::Dropped;
    }
    if (m_Pieces[index].payload != nullptr)
    {
        Release(incoming);
        return Result::Dropped;
    }
    m_Pieces[index] = incoming;
    ++m_Received;
    return m_Received == m_Count ? Result::Complete : Result::Stored;
}

size_t FragmentedMessageContext::CompleteLength() const
{
    size_t total = 0;
    if (IsComplete())
        for (int i = 0; i < m_Count; ++i)
            total += m_Pieces[i].length;
    // Also 0 for a whole message without bytes, so IsComplete, not the length, tells whether one
    // is ready.
    return total;
}

bool FragmentedMessageContext::CopyOut(uint8_t* destination, size_t capacity)
{
    if (!IsComplete() || CompleteLength() > capacity)
        return false;
    // Pieces of 500, 500 and 200 bytes land at offsets 0, 500 and 1000. The later Abandon gives
    // their buffers back, so the copy must come first.
    size_t offset = 0;
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Pieces[i].length > 0)
            std::memcpy(destination + offset, m_Pieces[i].payload, m_Pieces[i].length);
        offset += m_Pieces[i].length;
    }
    Abandon();
    return true;
}
} // namespace ZUVE
