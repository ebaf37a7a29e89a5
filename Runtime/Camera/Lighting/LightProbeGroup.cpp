/*
 * Keeps the light probe groups in one shared list, which each group joins through its own node and
 * leaves on removal or destruction.
 */
#include "Runtime/Camera/Lighting/LightProbeGroup.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(LightProbeGroup, LightProbeGroup, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

LightProbeGroup::GroupList& LightProbeGroup::GetAllGroups()
{
    // Constructed on the first call, so it needs no class initialiser.
    static GroupList groups;
    return groups;
}

LightProbeGroup::LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Node(this)
{
}

LightProbeGroup::~LightProbeGroup()
{
    m_Node.RemoveFromList();
}

void LightProbeGroup::AddToManager()
{
    GetAllGroups().push_back(m_Node);
}

void LightProbeGroup::RemoveFromManager()
{
    m_Node.RemoveFromList();
}
