#pragma once

#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Hash128.h"

class AABB;
class ChannelAssigns;
class GfxDevice;
class MeshRenderer;
class Object;
class Terrain;
class Texture;
class Texture2D;

// The overlay draws realtime lightmap UVs only; -1 stands for "none" (nothing is drawn).
constexpr int kNoLightmapType = -1;

// Wireframes and boxes, the border, and the border when the texture is shown pixel for pixel.
extern const ColorRGBAf kUVColor;
extern const ColorRGBAf kBoxColor;
extern const ColorRGBAf kPixelPerfectBoxColor;

// Where the overlay's texture and its one-pixel border go, in pixels from the viewport's corner.
struct OverlayLayout
{
    RectInt texture;
    RectInt border;
    ColorRGBAf borderColor;
};

// Fits a texture of the given data size into the screen less a 5-pixel margin on every side
// (scale > 0, keeping its aspect) or shows it pixel for pixel (scale <= 0).
OverlayLayout ComputeOverlayLayout(int screenWidth, int screenHeight, int textureWidth, int textureHeight, float scale);

// One listed object of the scene's realtime GI: the renderer or terrain (null once gone) and
// the input system it belongs to.
struct GIDebugInstance
{
    Object* object = nullptr;
    Hash128 systemHash;
};

// A development view of the realtime GI: every camera draws one texture the GI runtime keeps
// for the selected object's system, framed, with the object's box and its lightmap UV layout
// over it. One per process, from the runtime's start-up to its clean-up. Main thread.
class OverlayManager
{
public:
    OverlayManager();
    ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    static void InitializeClass(void*);
    static void CleanupClass();
    static bool IsAvailable();
    static OverlayManager& Get();

    void SetCycleMode(bool on);
    void DoCycleSkipInstances(int skip);
    void DoCycleSkipSystems(int skip);
    void ResetTextures();
    void UpdateCachedTexture();
    void RenderOverlays();

    // The scene mapping's renderers in order, terrain chunks but the main one left out.
    static std::vector<GIDebugInstance> BuildInstanceList();

    int m_ObjectID = 0;
    GITextureType m_TexType = kGIIrradianceTexture;
    Hash128 m_SystemHash;
    Hash128 m_CachedTextureHash;
    Texture2D* m_CachedTexture = nullptr;
    int m_FilterMode = 0;  // point sampling while the overlay draws
    bool m_CycleMode = false;
    bool m_PauseCycleMode = false;
    int m_CycleIndex = 0;
    float m_CycleInterval = 2.0f;
    double m_NextCycleTime = 0.0;

private:
    void DestroyCachedTexture();
    void SelectInstance(const GIDebugInstance& instance);
};

// The drawing steps, for the manager and its tests.
void DoRenderUVOverlay(Texture2D* texture, LightmapType type, Object* object, GITextureType texType, float scale);
void DoRenderBoundingBox(const AABB& box);
void RenderBoundingBox(GfxDevice& device, const AABB& box);
void DoRenderMeshRendererUVOverlay(LightmapType type, MeshRenderer* renderer);
void DoRenderTerrainUVOverlay(LightmapType type, Terrain* terrain);
const ChannelAssigns* ApplyTextureUVShader(Texture* texture, GITextureType texType, const Vector4f& scaleOffset);
const ChannelAssigns* ApplyColoredShader(const ColorRGBAf& color);
const ChannelAssigns* ApplyUVsAsPositionsShader(const ColorRGBAf& color, const Vector4f& scaleOffset, LightmapType type);
void SetStaticAndDynamicLightmapScaleAndOffset(const Vector4f& scaleOffset);

// Saves the device's viewport and view, world and projection matrices; puts back the viewport,
// then the world, view and projection matrices when it ends.
class RestoreVPAndMatrices
{
public:
    explicit RestoreVPAndMatrices(GfxDevice& device);
    ~RestoreVPAndMatrices();
    RestoreVPAndMatrices(const RestoreVPAndMatrices&) = delete;
    RestoreVPAndMatrices& operator=(const RestoreVPAndMatrices&) = delete;

private:
    GfxDevice& m_Device;
    RectInt m_Viewport;
    Matrix4x4f m_World, m_View, m_Projection;
};
