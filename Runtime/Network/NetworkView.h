#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "External/PeerNetwork/Peer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

class BitstreamPacker;
class NetworkManager;

enum NetworkStateSynchronization
{
    kNetworkStateSyncOff = 0,
    kNetworkStateSyncReliableDeltaCompressed = 1,
    kNetworkStateSyncUnreliable = 2,
};

// What a receiver knows about a state message or a remote call.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};

// Ties one game object to the legacy network: its view ID, the component whose state it keeps in
// step on every peer, and which players receive that state. The manager drives it: once per send
// interval it asks the view to send, and hands it the state messages that name its ID.
// Main thread only.
class NetworkView : public Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkView, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    NetworkView(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // Observes the object's transform when nothing is observed yet.
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id);
    // Gives a new view a scene ID, and one that repeats another view's a fresh one, while a
    // scene is edited; nothing in the running player.
    void SetupSceneViewID();
    void SetObserved(Derud::Component* component) { m_Observed = component; }
    Derud::Component* GetObserved() const { return m_Observed; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    // Takes effect at the next disable and enable.
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    int GetGroup() const { return m_Group; }
    void SetGroup(int group);
    const PeerNetwork::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void ClearInitStateAndOwner();
    bool HasReceivedInitialState() const { return m_HasReceivedInitialState; }

    void SetInitState(int index, bool sent);
    bool GetInitState(int index) const { return index >= 0 && index < (int)m_InitState.size() && m_InitState[index]; }
    bool CheckScope(int index);
    void SetScope(int index, bool inScope);
    bool SetPlayerScope(int playerIndex, bool inScope);

    // With broadcast, every player but `target`; without, `target` only.
    void Send(const PeerNetwork::SystemAddress& target, bool broadcast);
    void SendToAllButOwner() { Send(m_OwnerAddress, true); }
    // True when the message holds anything to send.
    bool Pack(PeerNetwork::BitStream& stream, std::vector<std::uint8_t>* newState, const std::uint8_t* baseline,
              int baselineSize, std::uint8_t messageID);
    // The stream stands after the message's view ID.
    void Unpack(PeerNetwork::BitStream& stream, NetworkMessageInfo& info, std::uint8_t messageID);

    // Remote calls. The arguments come packed by the caller (the script side checks them against
    // the method's declaration); here they are routed by mode or to one player.
    // Invokes an arriving or local call on this view's scripts; false when the call was refused.
    using RPCInvoker = std::function<bool(NetworkView& view, const std::string& name,
                                          PeerNetwork::BitStream& arguments, const NetworkMessageInfo& info)>;
    static void SetRPCInvoker(RPCInvoker invoker);
    void RPCCall(const std::string& name, int mode, const PeerNetwork::BitStream& arguments);
    void RPCCallSpecificTarget(const std::string& name, int targetPlayer, const PeerNetwork::BitStream& arguments);
    // The same with the arguments written by `pack` once the call may leave (connected, group
    // enabled, target known); nothing is sent when it returns false.
    using ArgumentPacker = std::function<bool(PeerNetwork::BitStream& stream)>;
    void RPCCall(const std::string& name, int mode, const ArgumentPacker& pack);
    void RPCCallSpecificTarget(const std::string& name, int targetPlayer, const ArgumentPacker& pack);
    // Names of script remote calls (methods marked [RPC]): every manager hands an arriving call
    // of such a name to NetworkViewRPCCallScript.
    static void RegisterScriptRPC(const char* name);
    static bool IsScriptRPC(const std::string& name);
    // The receive handler every script remote-call name is registered with.
    static void NetworkViewRPCCallScript(NetworkManager& manager, RPCParameters& call);

    // The manager this view joined (the one in the context slot when it awoke).
    NetworkManager* GetManager() const { return m_Manager; }
    ListNode<NetworkView>& GetListNode() { return m_Node; }
    ListNode<NetworkView>& GetAllViewsNode() { return m_AllNode; }

    static void InitializeClass();
    static void CleanupClass() {}

protected:
    ~NetworkView() override;

private:
    // Writes or reads the observed component's state; false when nothing was packed.
    bool Serialize(BitstreamPacker& packer, NetworkMessageInfo& info, bool reading);
    NetworkManager* Manager();
    // The manager when a call may leave this view now; null (with the reason logged) otherwise.
    NetworkManager* CallingManager(const std::string& name);

    NetworkViewID m_ViewID;
    PPtr<Derud::Component> m_Observed;
    PeerNetwork::SystemAddress m_OwnerAddress;
    int m_Group = 0;
    int m_StateSynchronization = kNetworkStateSyncReliableDeltaCompressed;
    std::vector<std::uint8_t> m_LastPackState;
    std::vector<std::uint8_t> m_LastUnpackState;
    std::vector<bool> m_InitState;
    std::vector<bool> m_Scope;
    ListNode<NetworkView> m_Node;
    ListNode<NetworkView> m_AllNode;
    bool m_HasReceivedInitialState = false;
    NetworkManager* m_Manager = nullptr;
};

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", (TransferMetaFlags)16);
}
