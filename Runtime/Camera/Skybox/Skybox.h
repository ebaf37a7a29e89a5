#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class Camera;
class GfxDevice;
namespace Derud
{
class Material;
}

// A camera's own skybox material, drawn instead of the scene's while the component is enabled
// (class 45). Skyboxes are in no list: the camera asks its game object. The static part draws a
// skybox material around a camera: face by face on the six-face box for a six-pass material
// without lit passes, else every pass of the allowed light modes on the sphere. Main thread.
class Skybox : public Behaviour
{
    REGISTER_DERIVED_CLASS(Skybox, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    Skybox(MemLabelIdentifier label, ObjectCreationMode mode);

    static void CleanupClass();

    void AddToManager() override {}
    void RemoveFromManager() override {}

    void SetMaterial(Derud::Material* material);
    Derud::Material* GetMaterial() const;

    static void RenderSkybox(Derud::Material* material, const Camera& camera);
    static void RenderSingleFace(Derud::Material* material, int face);
    static void RenderAllFaces(Derud::Material* material);
    // The sun's direction and colour as "_WorldSpaceLightPos0" and "_LightColor0", no vertex
    // lights and zero spherical harmonics.
    static void SetupSun(const Camera& camera, GfxDevice& device);

    // Raised around the renders that must not see the sun (realtime reflection probes, which
    // stand below this module and raise the counter through gSkyboxDisableSun).
    static int& m_DisableSun;

protected:
    ~Skybox() override;

private:
    PPtr<Derud::Material> m_CustomSkybox;
};

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", (TransferMetaFlags)2048);
}
