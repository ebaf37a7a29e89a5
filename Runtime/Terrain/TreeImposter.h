#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class RenderTexture;
class TreeDatabase;
namespace Derud
{
class GameObject;
}

// The billboard atlas of one tree renderer: every prototype side by side as seen from the view
// camera's pitch and yaw, each in an area spanning the full height with one free texel on either
// side. The atlas follows the camera only when it turns by 0.1 degree or more since the last
// atlas render; after 16 still checks it settles once on the mipmapped copy.
//
// Threads: main thread.
class ImposterRenderTexture
{
public:
    static constexpr int kTextureHeight = 256;
    static constexpr int kMaxTextureWidth = 2048;
    static constexpr int kStableFrames = 16;

    // supported: whether the device renders into textures; without, the atlas is inert (no
    // textures, no camera). withTextures false keeps only the layout (tests of the arithmetic).
    ImposterRenderTexture(const TreeDatabase& database, bool supported, bool withTextures = true);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // Redraws the atlas for the view camera when it turned; true when the current texture
    // switched (the billboard material must take it).
    bool UpdateImposters(Camera& viewCamera);
    // The texture the billboards read: the mipmapped copy while the camera is still.
    RenderTexture* GetCurrentTexture() const;
    static RenderTexture* CreateImposterRT(int width, int height, bool mipmaps);

    // The width for a set of width-to-height ratios, and the areas in normalised coordinates.
    static int ComputeLayout(const std::vector<float>& widthToHeights, std::vector<Rectf>& areas);

    // Whether the atlas must be redrawn for a camera at these Euler angles (radians); also
    // reports in switched when the current texture changed (the mipmapped copy settled on or
    // left). textureCreated: whether the current texture already exists on the device.
    bool NeedsRender(float angleX, float angleY, bool textureCreated, bool& switched);

    // a = 1 - cos(pitch); b = the pitch blend (smoothstep over 40..90 degrees), at least 0.1.
    void GetBillboardParams(float& a, float& b) const;

    bool IsSupported() const { return m_Supported; }
    bool UsesMipmapped() const { return m_UseMipmapped; }
    int GetWidth() const { return m_Width; }
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    // Stores the atlas camera's orientation for the angles of the last render.
    void SetCameraMatrix(const Matrix4x4f& matrix) { m_CameraMatrix = matrix; }
    float GetAngleX() const { return m_AngleX; }

private:
    void Render(Camera& camera, float angleX, float angleY);
    void UpdateImposter(Camera& camera, const Rectf& area, size_t prototype);

    const TreeDatabase* m_Database;
    // Held by id: a teardown of every object may destroy them before the atlas.
    PPtr<Derud::GameObject> m_CameraObject;
    PPtr<Camera> m_Camera;
    PPtr<RenderTexture> m_Texture;
    PPtr<RenderTexture> m_MipmappedTexture;
    std::vector<Rectf> m_Areas;
    bool m_Supported;
    float m_AngleX;
    float m_AngleY;
    bool m_UseMipmapped = true;
    int m_StableFrames = 0;
    int m_Width = 0;
    Matrix4x4f m_CameraMatrix = Matrix4x4f::identity;
};
