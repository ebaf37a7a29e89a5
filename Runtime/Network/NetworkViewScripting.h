#pragma once
// The script side of network views: remote-call arguments checked against the script method's
// declaration, packed, unpacked and invoked; the script observed kind (OnSerializeNetworkView)
// and the OnNetworkInstantiate walk. Main thread only, with the script runtime up.

#include <cstdint>

#include "Runtime/Scripting/ScriptingHandles.h"

namespace PeerNetwork
{
class BitStream;
}
namespace Derud
{
class Component;
class GameObject;
}
class BitstreamPacker;
class NetworkView;
class RezuZarozuzer;
class Transform;
struct NetworkMessageInfo;

// Longest UTF-8 text a string argument carries, in bytes.
constexpr std::size_t kMaxRPCStringBytes = 4096;

// 1 the script declares the remote call, 0 it does not, -1 the call must fail (not a script, the
// script could not be loaded, the method lacks the RPC attribute); the reason is logged.
int FindRPCMethod(Derud::Component& component, const char* name, ScriptingMethod& method);

// Checks the arguments against every script of the game object that declares the method and
// writes them once; false (logged) when they do not fit a declaration.
bool PackRPCParameters(Derud::GameObject& go, const char* name, PeerNetwork::BitStream& stream,
                       ScriptingArray* arguments);
// Invokes the call on every script of the game object that declares it, each from the start of
// `arguments`; stops at the first that fails.
bool UnpackAndInvokeRPCMethod(Derud::GameObject& go, const char* name, PeerNetwork::BitStream& arguments,
                              const NetworkMessageInfo& info);

// The script's OnSerializeNetworkView with a script BitStream over the packer; true when the
// packer holds anything new.
bool SerializeScriptObserved(RezuZarozuzer& script, BitstreamPacker& packer, NetworkMessageInfo& info);
// OnNetworkInstantiate on every script of the hierarchy, children after their parent.
void RecursiveOnNetworkInstantiate(Transform& transform, const NetworkMessageInfo& info);

// Connects the views to the scripts: the invoker of arriving calls and the registration of every
// method marked [RPC] as a remote-call name. The bindings call it when they register.
void InstallNetworkViewScripting();

// A script BitStream object over the packer (the engine's BitStream class); its native pointer is
// the first field. Clear it with ClearScriptBitStream once the callback returned.
ScriptingObject* NewScriptBitStream(BitstreamPacker& packer);
void ClearScriptBitStream(ScriptingObject* stream);
