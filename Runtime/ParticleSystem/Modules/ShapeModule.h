#pragma once

#include <cstdint>

#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/PPtrTransfer.h"

enum ParticleSystemShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemiSphere = 2,
    kShapeHemiSphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeSingleSidedEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeTypeCount = 15
};

// Where new particles start and which way they leave. Only the settings live here so far: how
// the shapes place particles comes with the module's behaviour.
class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule() : ParticleSystemModule(true) {}

    // Types and placement within their lists, angles and lengths within their ranges.
    void CheckConsistency();

    int32_t type = kShapeCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    float arc = 360.0f;
    int32_t placementMode = 0;
    PPtr<Mesh> mesh;
    PPtr<MeshRenderer> meshRenderer;
    PPtr<SkinnedMeshRenderer> skinnedMeshRenderer;
    int32_t meshMaterialIndex = 0;
    float meshNormalOffset = 0.0f;
    bool useMeshMaterialIndex = false;
    bool useMeshColors = true;
    bool randomDirection = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(meshRenderer, "m_MeshRenderer");
        transfer.Transfer(skinnedMeshRenderer, "m_SkinnedMeshRenderer");
        transfer.Transfer(meshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(meshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(useMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(useMeshColors, "m_UseMeshColors");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        // Cones of the first version always spread their directions.
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsVersionSmallerOrEqual(1) && type == kShapeCone)
                randomDirection = true;
    }
};
