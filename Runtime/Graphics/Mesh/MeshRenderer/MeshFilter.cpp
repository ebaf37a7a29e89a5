/*
 * Keeps a game object's mesh renderer and mesh particle emitter on the mesh this filter refers to.
 * The mesh is pushed to them when the filter awakes, when a component is added and when a new mesh
 * is set, so neither has to look the filter up. Setting a mesh pushes it unconditionally, while
 * the other two routes first compare references and skip a sibling that already has it.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// The void pointer is turned back into a Component before the downcast, because a void pointer may
// only be cast back to the type it came from.
void OnDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(static_cast<Derud::Component*>(receiver))->AssignMeshToRenderer();
}

// The unused-asset sweep's visit of a filter: its own game object when it is an asset's, and its
// mesh.
void MarkMeshFilter(Object& object, bool persistent, GarbageCollectorThreadState& thread)
{
    const MeshFilter& filter = static_cast<const MeshFilter&>(object);
    if (persistent)
        MarkGameObjectAndComponentDependencies(static_cast<const Derud::Component&>(filter), thread);
    MarkInstanceIDAsRoot(filter.GetSharedMesh().GetInstanceID(), thread);
}
} // namespace

MeshFilter::MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

void MeshFilter::InitializeClass()
{
    // Covers a renderer or emitter added after the filter, which would otherwise stay without the
    // mesh until the next assignment.
    Derud::GameObject::RegisterMessageHandler(CLASS_MeshFilter, kDidAddComponent, &OnDidAddComponent, CLASS_Component);
    // Data saved with the field name m_LodMesh still loads into m_Mesh.
    RegisterAllowNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    SetGarbageCollectorMarkFunction(CLASS_MeshFilter, &MarkMeshFilter);
}

void MeshFilter::CleanupClass()
{
    SetGarbageCollectorMarkFunction(CLASS_MeshFilter, nullptr);
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

namespace
{
// The game object's mesh particle emitter (or one derived from it), which spawns on this mesh.
MeshParticleEmitter* FindMeshParticleEmitter(Derud::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Derud::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.IsDerivedFrom(CLASS_MeshParticleEmitter))
            return static_cast<MeshParticleEmitter*>(&component);
    }
    return nullptr;
}
} // namespace

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    // The reference is kept even without a game object; AssignMeshToRenderer hands it over once
    // there is one.
    if (GetGameObjectPtr() == nullptr)
        return;
    if (MeshRenderer* renderer = FindMeshRenderer(GetGameObject()))
        renderer->SetSharedMesh(m_Mesh);
    if (MeshParticleEmitter* emitter = FindMeshParticleEmitter(GetGameObject()))
        emitter->SetMesh(m_Mesh);
}

void MeshFilter::AssignMeshToRenderer()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    if (MeshRenderer* renderer = FindMeshRenderer(GetGameObject()))
        if (renderer->GetSharedMesh() != m_Mesh)
            renderer->SetSharedMesh(m_Mesh);
    if (MeshParticleEmitter* emitter = FindMeshParticleEmitter(GetGameObject()))
        if (emitter->m_Mesh != m_Mesh)
            emitter->SetMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    // If the call returns the mesh already held, nothing is pushed. Otherwise the copy replaces
    // the reference here and in the siblings, so edits to the returned mesh show in what is drawn.
    Mesh* instance = Mesh::GetInstantiatedMesh(m_Mesh.Resolve(), *this);
    if (instance != m_Mesh.Resolve())
        SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}

IMPLEMENT_CLASS_HAS_INIT(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)
