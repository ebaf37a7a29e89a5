/*
 * Keeps a group of detail levels registered with the LODGroupManager and tells each listed
 * renderer its group, index and level mask. m_ManagerIndex carries the state: -1 is unregistered,
 * 0 is registered while disabled, and other values name the manager's entry. Create and Cleanup
 * are the two ends of that registration, and loading, deactivation and the setters go through
 * them. Changes to the levels, size or reference point rebuild it, while fade settings and
 * transform changes update the entry in place. m_CachedRenderers lists the renderers this group
 * has claimed, so that they can be released later.
 */
#include "Runtime/Graphics/LOD/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_REGISTER_CLASS(LODGroup, LODGroup, &LODGroup::InitializeClass, nullptr, &LODGroup::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

namespace
{
void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    // The void pointer is cast to Component first and only then down to LODGroup, since it has to
    // be read as the base type before the downcast. The integer is the mask of what changed.
    static_cast<LODGroup*>(static_cast<Derud::Component*>(receiver))->OnTransformChanged(data.GetInt());
}

// A renderer that is being destroyed leaves the group that lists it.
void OnRendererRemoved(LODGroup& group, Renderer& renderer)
{
    group.RemoveFromCachedRenderers(&renderer);
}
} // namespace

LODGroup::LODGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_CachedRenderers(label)
{
}

// Does not unregister anything, so Deactivate or MainThreadCleanup must have run before.
LODGroup::~LODGroup() = default;

void LODGroup::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_LODGroup, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    Renderer::SetLODGroupRemovalCallback(&OnRendererRemoved);
}

void LODGroup::UpgradeFrom50Asset(const std::vector<LODStruct50>& stored)
{
    // An empty list leaves the current levels and fade mode alone.
    if (stored.empty())
        return;
    m_LODs.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        m_LODs[i].screenRelativeHeight = stored[i].screenRelativeHeight;
        m_LODs[i].fadeTransitionWidth = stored[i].fadeTransitionWidth;
        m_LODs[i].renderers = stored[i].renderers;
    }
    // Version 1 numbered the two fading modes the other way round.
    if (stored[0].fadeMode == 1)
        m_FadeMode = kLODFadeModePercentage;
    else if (stored[0].fadeMode == 2)
        m_FadeMode = kLODFadeModeCrossFade;
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_LODs.clear();
}

void LODGroup::SmartReset()
{
    Super::SmartReset();
    const float heights[] = {0.6f, 0.3f, 0.1f};
    // Appends the three default levels to the list, which Reset leaves empty.
    for (float height : heights)
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        lod.fadeTransitionWidth = 0.0f;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Drops the surplus levels at the end; each level takes one bit in the renderer masks.
    if (m_LODs.size() > (size_t)kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

bool LODGroup::IsGameObjectActive() const
{
    return GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
}

void LODGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading can happen on a group that is already registered, so the old entry and renderer
    // claims are dropped before Create makes new ones.
    Cleanup();
    if (IsGameObjectActive())
        Create();
    SyncLODGroupManager();
}

void LODGroup::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void LODGroup::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    SyncLODGroupManager();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    SyncLODGroupManager();
}

void LODGroup::SetLODArray(const std::vector<LOD>& lods)
{
    // A caller may pass the group's own array back; the copy is then skipped but the registration
    // is still rebuilt.
    if (&lods != &m_LODs)
        m_LODs = lods;
    SyncLODGroupManager();
}

void LODGroup::UpdateEntryParameters()
{
    if (m_ManagerIndex == -1 || GetLODGroupManagerPtr() == nullptr)
        return;
    GetLODGroupManager().UpdateLODGroupParameters(m_ManagerIndex, *this, GetWorldReferencePoint(), GetWorldSpaceSize());
}

// The entry is updated in place, so the index and the renderers' claims stay valid.
void LODGroup::SetFadeMode(LODFadeMode mode)
{
    if (mode == m_FadeMode)
        return;
    m_FadeMode = mode;
    UpdateEntryParameters();
}

void LODGroup::SetAnimateCrossFading(bool animate)
{
    if (animate == m_AnimateCrossFading)
        return;
    m_AnimateCrossFading = animate;
    UpdateEntryParameters();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // Rebuilt even when disabling: Create then claims the renderers with index 0 instead of adding
    // an entry.
    Cleanup();
    if (IsGameObjectActive())
        Create();
}

// Does nothing for an unregistered group, whose new values are picked up by the next Create.
// Otherwise the group is removed and added again, and its index may differ afterwards.
void LODGroup::SyncLODGroupManager()
{
    if (m_ManagerIndex == -1)
        return;
    Cleanup();
    Create();
}

void LODGroup::Create()
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (manager == nullptr)
        return;
    m_ManagerIndex = m_Enabled ? manager->AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSpaceSize()) : 0;
    RegisterCachedRenderers();
}

// Can be called repeatedly, as index -1 returns at once. The renderers let go of the index before
// the entry is removed, and index 0 has no entry to remove. The manager may be null, in which case
// only the local state is reset.
void LODGroup::Cleanup()
{
    if (m_ManagerIndex == -1)
        return;
    ClearCachedRenderers();
    if (m_ManagerIndex != 0)
    {
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->RemoveLODGroup(m_ManagerIndex);
    }
    m_ManagerIndex = -1;
}

float LODGroup::GetWorldSpaceScale() const
{
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return 1.0f;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // Takes the largest axis by absolute value, so mirrored objects count by their size: (-3, 1,
    // 2) gives 3.
    return std::max(std::max(std::fabs(scale.x), std::fabs(scale.y)), std::fabs(scale.z));
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

void LODGroup::OnTransformChanged(int mask)
{
    if (m_ManagerIndex == -1 || GetLODGroupManagerPtr() == nullptr)
        return;
    // A scale change alters the world size, so all parameters are sent, the position included.
    // Other changes need only the cheaper position update.
    if ((mask & Transform::kScaleChanged) != 0)
        UpdateEntryParameters();
    else
        GetLODGroupManager().UpdateLODGroupPosition(m_ManagerIndex, GetWorldReferencePoint());
}

// The first level that lists a free renderer claims it, and later levels add their bits: one
// listed in levels 0 and 1 gets mask 1, then 1 | 2 = 3. It enters m_CachedRenderers only when
// claimed, hence once. A renderer owned by another group stays there and a warning is logged.
// References that resolve to null are skipped.
void LODGroup::RegisterCachedRenderers()
{
    const uint16_t index = (uint16_t)m_ManagerIndex;
    for (size_t i = 0; i < m_LODs.size(); ++i)
    {
        const uint32_t bit = 1u << i;
        for (const LODRenderer& reference : m_LODs[i].renderers)
        {
            Renderer* renderer = reference.renderer.Resolve();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this, index, bit);
                m_CachedRenderers.push_back(renderer);
            }
            else if (owner != this)
            {
                DebugStringToFile(Format("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                         renderer->GetName(), GetName(), owner->GetName()).c_str(),
                                  0, "", 0, kLogModeWarning, renderer->GetInstanceID());
            }
            else
                renderer->SetLODGroup(this, index, renderer->GetLODMask() | bit);
        }
    }
}

void LODGroup::ClearCachedRenderers()
{
    for (Renderer* renderer : m_CachedRenderers)
        renderer->SetLODGroup(nullptr, 0, 0);
    m_CachedRenderers.clear();
}

// Only forgets the pointer and makes no call on the renderer. The last element fills the gap, so
// the order of the list is not kept; stopping at the first match is enough because entries are
// unique.
void LODGroup::RemoveFromCachedRenderers(Renderer* renderer)
{
    for (size_t i = 0; i < m_CachedRenderers.size(); ++i)
    {
        if (m_CachedRenderers[i] == renderer)
        {
            m_CachedRenderers[i] = m_CachedRenderers.back();
            m_CachedRenderers.pop_back();
            return;
        }
    }
}

// Passes the new index on to the claimed renderers, which hold their own copy; their masks stay
// the same.
void LODGroup::NotifyLODGroupManagerIndexChange(int newIndex)
{
    m_ManagerIndex = newIndex;
    for (Renderer* renderer : m_CachedRenderers)
        renderer->SetLODGroup(this, (uint16_t)newIndex, renderer->GetLODMask());
}

// Works from the level lists, not from the claimed renderers, so it also answers for an
// unregistered group; index is then -1 as unsigned. A renderer in levels 0 and 2 gives 1 | 4 = 5,
// and one that is not listed gives 0.
void LODGroup::GetLODGroupIndexAndMask(const Renderer* renderer, uint32_t& index, uint32_t& mask) const
{
    const int id = renderer != nullptr ? renderer->GetInstanceID() : 0;
    mask = 0;
    for (size_t i = 0; i < m_LODs.size(); ++i)
    {
        for (const LODRenderer& reference : m_LODs[i].renderers)
        {
            if (reference.renderer.GetInstanceID() == id)
            {
                mask |= 1u << i;
                break;
            }
        }
    }
    index = (uint32_t)m_ManagerIndex;
}
