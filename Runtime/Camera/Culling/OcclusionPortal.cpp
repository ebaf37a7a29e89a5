/*
 * Pushes the portal's open flag to the renderer scene when the flag is set and on awake, and
 * forces the portal open on deactivation. Without a portal index the flag is only stored; a later
 * awake delivers it if an index exists by then.
 */
#include "Runtime/Camera/Culling/OcclusionPortal.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(OcclusionPortal, OcclusionPortal, &OcclusionPortal::InitializeClass, nullptr, &OcclusionPortal::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

OcclusionPortal::OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

OcclusionPortal::~OcclusionPortal() = default;

void OcclusionPortal::ForwardState()
{
    if (m_PortalIndex == -1)
        return;
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    GetRendererScene().SetOcclusionPortalEnabled(m_PortalIndex, active ? m_Open : true);
}

void OcclusionPortal::SetIsOpen(bool open)
{
    m_Open = open;
    ForwardState();
}

void OcclusionPortal::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ForwardState();
}

void OcclusionPortal::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Passes true instead of m_Open, so the stored flag survives and the next awake can forward it
    // again.
    if (m_PortalIndex != -1)
        GetRendererScene().SetOcclusionPortalEnabled(m_PortalIndex, true);
}
