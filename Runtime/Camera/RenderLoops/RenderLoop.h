#pragma once

#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class RenderTexture;
struct ShadowMapCache;
class Shader;
struct CullResults;
struct VisibleNode;
struct ShaderReplaceData;
struct ShaderPassContext;
namespace Derud
{
class Material;
}

// The state the render loops share while one camera draws. Loops receive it by reference; the
// culling results are set only while DoRenderLoop runs. Main thread.
struct RenderLoopContext
{
    Camera* camera = nullptr;
    CullResults* cullResults = nullptr;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Rectf renderRectangle;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    bool orthographicSort = false;
    bool skipRenderables = false;
    bool hasReplacementShader = false;
    int renderQueueStart = 0;
    int renderQueueEnd = 5000;
    class RenderLoop* renderLoop = nullptr;
};

// One visible renderer with one of its materials, as the loops sort and draw it.
struct RenderObjectData
{
    Derud::Material* material = nullptr;
    int16_t queue = 0;
    uint16_t subsetIndex = 0;
    uint16_t subShaderIndex = 0x7FFF;  // low 15 bits: the sub-shader (0x7FFF: the loop chooses)
    uint16_t materialIndex = 0;
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    int32_t staticBatchIndex = 0;
    float distance = 0.0f;   // the sort distance: nearer objects have larger values
    float distanceAlongView = 0.0f;
    const VisibleNode* visibleNode = nullptr;
    Shader* shader = nullptr;
    uint16_t distanceSortPriority = 0;
    uint32_t globalLayeringData = 0;
};

enum BuiltinRenderTextureType : int
{
    kBuiltinRTCurrentActive = 1,
    kBuiltinRTCameraTarget = 2,
    kBuiltinRTCount = 15,
};

// The camera's render loop: the shared context, the opaque and transparent object lists rebuilt
// every frame (capacity kept), the image filters and the temporary render textures of a frame.
class RenderLoop : public RenderLoopContext
{
public:
    explicit RenderLoop(Camera& owner);
    ~RenderLoop();

    void PrepareFrame(bool skipRenderables, bool hasReplacementShader);

    dynamic_array<RenderObjectData> m_Objects[2];  // 0 opaque, 1 transparent
    ImageFilters m_ImageFilters;
    RenderTexture* m_TempBuffers[kBuiltinRTCount] = {};
    // Each light's finished shadow texture and matrices for this camera render, cleared (its
    // textures back in the pool) after the render.
    ShadowMapCache* m_ShadowCache = nullptr;
    // In a stereo render the cache keeps the sun's map for both eyes, and each eye collects its
    // own screen-space mask into this one, cleared after every eye.
    ShadowMapCache* m_EyeShadowMasks = nullptr;
};

void AddRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type, RenderTexture* texture);

// The render options passes may require (DuvoraDod::kRenderOption* bits): the current quality
// level's softVegetation; none while no quality level is loaded.
uint32_t GetCurrentRenderOptions();
// True when every option that pass `pass` of the material's shader's active sub-shader requires
// is among the current render options (false for a pass the sub-shader lacks).
bool CheckShouldRenderPass(int pass, Derud::Material& material);
RenderTexture* GetRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type);

// The opaque objects a deferred path handed back (their shaders have no pass of it), drawn
// forward into what the path drew, then drawn into the camera's depth-and-normals texture
// (depthIsRenderTarget: the path resolved its depth into `depth`). Nothing for an empty list.
void RenderRemainingObjectsThatCantHandleDeferred(int renderPath, RenderLoop& loop, CullResults& results, bool depthIsRenderTarget,
                                                  RenderTexture* depth, RenderTexture* depthNormals,
                                                  dynamic_array<RenderObjectData>& objects);
// Completes the depth textures a deferred path made with objects it did not draw: their depth
// into `depth` (unless skipDepth; the whole texture when depthIsRenderTarget, else its colour
// with the camera's target's depth), their normals into `depthNormals` through the built-in
// depth-normals shader; the camera's target is set up again after each. Nothing without `depth`
// or objects.
void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depth, RenderTexture* depthNormals,
                               dynamic_array<RenderObjectData>& objects, const ShaderReplaceData& replacement,
                               bool depthIsRenderTarget, bool skipDepth, bool forOpaqueRemainder, ShaderPassContext& context);
