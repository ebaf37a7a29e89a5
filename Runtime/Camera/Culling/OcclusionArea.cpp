/*
 * Registers the component with the class system and gives it its reset values: a unit cube at the
 * local origin that counts as a view volume, the same values the member initializers give.
 */
#include "Runtime/Camera/Culling/OcclusionArea.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(OcclusionArea, OcclusionArea, &OcclusionArea::InitializeClass, nullptr, &OcclusionArea::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

OcclusionArea::OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

OcclusionArea::~OcclusionArea() = default;

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
}
