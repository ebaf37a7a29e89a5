#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

namespace PeerNetwork
{
class BitStream;
}

// The payload of a network instantiation: which prefab (by asset GUID), which of its components
// (255 = the game object itself), where, and the view IDs for its network views in hierarchy order.
struct NetworkInstantiationMessage
{
    std::uint32_t group = 0;
    std::uint32_t assetGUID[4] = {};
    std::uint8_t componentIndex = 255;
    Vector3f position;
    Quaternionf rotation;
    std::vector<NetworkViewID> viewIDs;
};

void WriteNetworkInstantiation(PeerNetwork::BitStream& stream, const NetworkInstantiationMessage& message);
// False for a message cut short or claiming more view IDs than its remaining bits can hold; the
// count is checked before anything is sized from it.
bool ReadNetworkInstantiation(PeerNetwork::BitStream& stream, NetworkInstantiationMessage& message);
