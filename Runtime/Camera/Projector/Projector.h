#pragma once

#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"

namespace Derud
{
class Material;
}

// What one render call of a projector uses: the matrices from world space into the projector's
// texture space, distance and near-to-far range, the frustum, and the material's passes.
struct ProjectorRenderSettings
{
    Matrix4x4f textureMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f frustumMatrix;
    Derud::Material* material = nullptr;
    int subShaderIndex = 0;
    int passCount = 0;
};

// Projects a material onto the scene (class 119): every visible renderer inside its frustum is
// drawn again with the projector's material and the built-in matrices "_Projector",
// "_ProjectorDistance" and "_ProjectorClip". It is a camera renderable while enabled and active,
// at its material's queue (2000 becomes 2501: after the opaque geometry it lands on). Nothing
// is cached between frames. Main thread only.
class Projector : public Behaviour, public Renderable
{
    REGISTER_DERIVED_CLASS(Projector, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    Projector(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderRenderable(const CullResults& cullResults, ShaderPassContext& context) override;

    // The queue the projector registers at for a material (null: 2501).
    static int RenderQueueFor(const Derud::Material* material);
    Matrix4x4f CalculateProjectionMatrix() const;
    void SetupProjectorSettings(Derud::Material* material, ProjectorRenderSettings& settings) const;

    // The script API's setters run the consistency check after the value.
    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value);
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value);
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }
    PPtr<Derud::Material> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<Derud::Material> material) { m_Material = material; }

protected:
    ~Projector() override;

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    uint32_t m_IgnoreLayers = 0;
    PPtr<Derud::Material> m_Material;
};

// Version 2 after the behaviour fields; older data named the orthographic fields
// "m_IsOrthoGraphic" and "m_OrthoGraphicSize" (renames registered by the class).
template<class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", (TransferMetaFlags)2048);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", (TransferMetaFlags)2048);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", (TransferMetaFlags)2048);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", (TransferMetaFlags)2048);
    script_serialization::LayerMaskValue ignoreLayers{m_IgnoreLayers};
    transfer.Transfer(ignoreLayers, "m_IgnoreLayers");
    m_IgnoreLayers = ignoreLayers.bits;
}
