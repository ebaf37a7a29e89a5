#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Serialize/PPtrTransfer.h"

// Holds the mesh of its game object (class 33) and hands it to the game object's MeshRenderer.
// Main thread.
class MeshFilter : public Derud::Component
{
    REGISTER_DERIVED_CLASS(MeshFilter, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // The renderer receives the mesh only when its reference differs.
    void AssignMeshToRenderer();
    // This filter's own copy of its mesh, made on first use; it becomes the shared mesh.
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh) { SetSharedMesh(PPtr<Mesh>(mesh)); }

protected:
    ~MeshFilter() override = default;

private:
    PPtr<Mesh> m_Mesh;
};

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}
