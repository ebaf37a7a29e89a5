/*
 * Carries the instantiation payload across the wire. Transfer fixes one field order for both
 * directions, and the packer's flag picks the direction, so writer and reader cannot disagree
 * about the layout. A count and the view IDs follow the fixed fields. The reader fills a local
 * message and moves it out only at the end, so a failed read leaves the caller's message as it
 * was.
 */
#include "Runtime/Network/NetworkInstantiation.h"

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/Network/BitstreamPacker.h"

namespace
{
// The compact form of a view ID is never shorter than this.
constexpr std::size_t kMinimumViewIDBits = 16;

template <class Message>
void Transfer(BitstreamPacker& packer, Message& message)
{
    packer.Serialize(message.group);
    for (auto& part : message.assetGUID)
        packer.Serialize(part);
    packer.Serialize(message.componentIndex);
    packer.Serialize(message.position);
    packer.Serialize(message.rotation);
}
} // namespace

void WriteNetworkInstantiation(PeerNetwork::BitStream& stream, const NetworkInstantiationMessage& message)
{
    BitstreamPacker packer(stream, false);
    // Serialize takes the fields by mutable reference even when writing, hence the copy.
    NetworkInstantiationMessage copy = message;
    Transfer(packer, copy);
    std::uint32_t count = static_cast<std::uint32_t>(copy.viewIDs.size());
    packer.Serialize(count);
    for (NetworkViewID& id : copy.viewIDs)
        packer.Serialize(id);
}

bool ReadNetworkInstantiation(PeerNetwork::BitStream& stream, NetworkInstantiationMessage& message)
{
    BitstreamPacker packer(stream, true);
    NetworkInstantiationMessage read;
    Transfer(packer, read);
    std::uint32_t count = 0;
    packer.Serialize(count);
    // With 40 unread bits, 40 / 16 allows two IDs, so a count of 3 is refused.
    if (packer.HasErrors() || count > stream.GetNumberOfUnreadBits() / kMinimumViewIDBits)
        return false;
    read.viewIDs.resize(count);
    for (NetworkViewID& id : read.viewIDs)
        packer.Serialize(id);
    if (packer.HasErrors())
        return false;
    message = std::move(read);
    return true;
}
