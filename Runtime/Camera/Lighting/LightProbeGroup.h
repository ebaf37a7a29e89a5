#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/LinkedList.h"

// Marks where a scene's light probes were placed (class 220). At run time it only keeps a list
// of the enabled groups on active game objects, which nothing else reads. Main thread.
class LightProbeGroup : public Behaviour
{
    REGISTER_DERIVED_CLASS(LightProbeGroup, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef List<ListNode<LightProbeGroup>> GroupList;

    LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;

    bool IsInGroupList() const { return m_Node.IsInList(); }
    static GroupList& GetAllGroups();

protected:
    ~LightProbeGroup() override;

private:
    ListNode<LightProbeGroup> m_Node;
};

template<class TransferFunction>
void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
