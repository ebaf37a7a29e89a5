#pragma once

#include <cstdint>
#include <functional>

#include "Runtime/Camera/Core/ActiveLights.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector4.h"

class BaseRenderer;
class BatchRenderer;
class GfxDevice;
class Mesh;
class RenderTexture;
class Texture;
struct ChannelAssigns;
struct CullResults;
struct ShadowCachingData;
struct ShadowMapCache;
struct ShadowMapJobHeader;
struct ShaderPassContext;
namespace DuvoraDod
{
class Pass;
}

// The helpers the two deferred paths share (deferred shading, light pre-pass): the light layers
// of the stencil, the per-light contexts, the light meshes and screen quads, cookies, the object
// passes' render-state key and the depth helpers. Main thread.

// One index into the loop's object list.
struct PrePassRenderData
{
    uint32_t index;
};

// The game-object layers some light does not light, each mapped to one of the four light-layer
// stencil bits (the first four set bits get light layers 3, 2, 1, 0; later ones none).
struct LightingLayers
{
    explicit LightingLayers(uint32_t layerMask);

    uint32_t layerMask;
    int lightLayer[32];  // 0 ... 3, or -1
    int count;           // set bits of the mask (may exceed 4)
};

// The complement of the AND of the non-zero culling masks of every light the light manager
// knows (0 without lights): the layers some light does not light.
uint32_t CalculateLightingLayers();
// The light-layer bits a light with this culling mask must find clear.
uint32_t LightMask(uint32_t cullingMask, const LightingLayers& layers);

// One light's shadow work: the prepared shadow map job, or the light's record in the camera's
// shadow map cache when the map was drawn earlier in this camera render (the second eye above
// all); both null for a light drawn without shadows.
struct LightingContext
{
    const ActiveLight* light = nullptr;
    ShadowMapJobHeader* shadowJob = nullptr;
    const ShadowCachingData* cachedShadowMap = nullptr;
};

struct ActiveLightingContext
{
    int count = 0;
    dynamic_array<LightingContext> lights = dynamic_array<LightingContext>(kMemTempAlloc);
    LightingContext mainLight;
};

// Every light visible for lighting gets a context, the main light last; each shadowed light not
// in the cache gets its shadow map prepared (the receiver bounds must outlive the cleanup).
void SetupActiveLightsContext(ActiveLightingContext& out, const ActiveLights& lights, const CullResults& results,
                              ShadowMapCache* cache, const MinMaxAABB& receiverBounds);
void SetupLightContext(LightingContext& out, const ActiveLight& light, const CullResults& results, ShadowMapCache* cache,
                       const MinMaxAABB& receiverBounds);
// Releases the shadow map jobs.
void CleanupActiveLightsContext(ActiveLightingContext& context);

// The built-in light meshes ("icosahedron.fbx", "icosphere.fbx", "pyramid.fbx") and the probe
// volume ("Cube.fbx") looked up once they are needed; a missing one stays null.
void InitLightMeshes();
// Tests put their own meshes in (null: look up again).
void SetLightMeshes(Mesh* icosahedron, Mesh* icosphere, Mesh* pyramid, Mesh* cube);
Mesh* GetLightMesh(int which);  // 0 icosahedron, 1 icosphere, 2 pyramid, 3 cube

// True (said once per mesh) when the light needs a volume mesh that is missing: the loops then
// draw it as a screen quad, unmarked.
bool IsLightVolumeMissing(const ActiveLight& light);
// Draws the light's volume (point: icosphere or icosahedron; spot: pyramid) or, for a quad, a
// directional light or a light whose mesh is missing, a screen quad over its rectangle.
void RenderLightGeom(const RenderLoopContext& context, const ActiveLight& light, const Vector3f& lightPos,
                     const Matrix4x4f& lightMatrix, bool asQuad, const ChannelAssigns* channels);
// A quad over a viewport rectangle at camera depth z, each corner's view ray as its normal.
void RenderFullScreenQuad(const RenderLoopContext& context, const ChannelAssigns* channels, float x0, float x1, float y0,
                          float y1, float z);
// Sets the light's cookie (or the default spot cookie) as "_LightTexture0".
Texture* AssignCookieToMaterial(const SharedLightData& light, Derud::Material* material);
// The default spot cookie: a generated white texture until render settings provide one.
Texture* GetDefaultSpotCookie();

// The render-state key of the object passes: a pass is applied again only when it differs.
struct BasicShaderRenderState
{
    Derud::Material* material = nullptr;
    Shader* shader = nullptr;
    uintptr_t propertyBlock = (uintptr_t)-1;
    int subShader = -1;  // 15 bits, odd-negative-scale in bit 15
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    float lodFade = -1.0f;

    void Init(const RenderObjectData& object);
    bool IsDifferent(const BasicShaderRenderState& other) const;
};

// The objects the G-buffer pass did not draw, into the depth buffer (their shadow-caster
// passes): all of them, or the shadow receivers with a forward sub-shader only.
void RenderForwardObjectsIntoDepth(const RenderLoopContext& context, RenderTexture* target,
                                   dynamic_array<RenderObjectData>* objects, RenderSurfaceHandle color,
                                   RenderSurfaceHandle depth, bool allObjects);
// On devices that cannot sample the depth buffer (OpenGL ES 3) the active depth is copied into a
// depth texture ("Deferred Depth", built-in slot 5) that replaces the given one.
void ResolveDepthIntoTextureIfNeeded(GfxDevice& device, RenderLoop& loop, DepthBufferFormat depthFormat,
                                     RenderTexture*& depthTexture, TextureID* depthTextureID, bool* resolved);
// The camera's depth-and-normals texture from the published depth and normals (null without the
// combine shader).
RenderTexture* CombineDepthNormalsTexture(const RenderLoopContext& context);
// The light pre-pass base pass's depth drawn into a depth texture of its own ("Deferred
// BasePassDepth", built-in slot 6), for devices whose depth buffer cannot be sampled (OpenGL ES 2):
// each object's pre-pass base passes in the order given. Null when the pool gives no buffer.
RenderTexture* RenderBasePassDepth(const RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                                   ShaderPassContext& passContext);

// The loops' shared pieces of shader state.
namespace deferred_detail
{
// Stencil descriptions of the object and lighting passes.
GfxStencilState GBufferStencilState();
GfxStencilState NoStencilState();
// The shadow keywords off ("SHADOWS_OFF" on); the shadows' own (light keywords untouched).
using ::SetNoShadowsKeywords;
void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context);
bool IsLinearColorSpace();
// "derud_Ambient": the scene's flat ambient colour (red, green and blue to linear in the linear
// colour space); black without render settings.
Vector4f FlatAmbientShaderValue();
// The object's subshader for a path slot (4 deferred, 2 pre-pass) when its own is the none value.
int ResolveSubShader(const RenderObjectData& object, int pathSlot);
// The first stencil reference bits of an object: covered, no baked lighting, beyond shadows,
// its light layer.
int ObjectStencilReference(const RenderObjectData& object, bool usesLightProbes, bool withinShadowDistance,
                           const LightingLayers& layers);
bool IsWithinShadowDistance(const RenderObjectData& object, const Matrix4x4f& view, float shadowDistance);
// A G-buffer loop's pass `p` of the object, set with its stencil reference when the pass, the
// reference or the render state (`changed`) moved since the last draw; a new pass or reference
// first sends what the batch holds. `channels` keeps its value when nothing is set.
void SetGBufferObjectPass(GfxDevice& device, BatchRenderer& batch, const GfxStencilState& stencil, const RenderObjectData& object,
                          DuvoraDod::Pass& pass, int p, int reference, int lastPass, int& lastReference, bool& changed,
                          const ChannelAssigns*& channels);
// The scene's lighting an object pass draws with, read once per pass: the final ambient probe and
// whether light probes are baked and tetrahedralized. An object takes its light probes' harmonics
// when it uses them, else the ambient probe.
struct ObjectAmbientSource
{
    ObjectAmbientSource();
    bool UsesLightProbes(const BaseRenderer& renderer) const;
    void Get(const VisibleNode& node, bool usesLightProbes, SphericalHarmonicsL2& out) const;

    SphericalHarmonicsL2 ambient;
    bool probesBaked = false;
    bool hasTetrahedra = false;
};
// A temporary buffer the size of the current target, named, point-filtered and created; null
// when the pool gives none.
RenderTexture* GetTempTarget(int width, int height, DepthBufferFormat depth, RenderTextureFormat format, int readWrite,
                             const char* name, unsigned flags = 0);
// Sorts the objects in a job (by the comparison of the path) and returns when it is done.
void SortObjects(dynamic_array<RenderObjectData>& objects, bool distanceBucketing, bool prePass);
bool UseDistanceBucketing(const Camera& camera);
// The shadow distance the camera's culling took (0 without culling results).
float CullingShadowDistance(const RenderLoopContext& context);
// "_CameraInvViewProjection" from the device's current view and projection: the light and
// reflection shaders rebuild world positions from the depth texture with it.
void SetInverseViewProjection(GfxDevice& device, ShaderPassContext& context);
// Sets a render texture (or the built-in white or black texture) as a global texture.
void SetGlobalTexture(ShaderPassContext& context, const char* name, Texture* texture);
// Sets the depth texture `depth` as a global texture with the size and texel size of `sizeOf`
// (the texture it belongs to or stands for: a render texture's own depth texture, or the depth
// copy it was resolved into). Nothing when no texture answers to `depth` (a target whose depth
// cannot be sampled).
void SetGlobalDepthTexture(ShaderPassContext& context, const char* name, const RenderTexture& sizeOf, TextureID depth);
// The frame's lights as both paths draw them into their light buffer: the normals published as
// the camera's (and last camera's) normals texture, no wireframe and no back-face flip, the world
// matrix identity (the matrices restored after), the camera's before-lighting event, then
// `drawLight` for each light, the main light last. The caller restores the wireframe mode.
void DrawLightsFromLightingEvent(Camera& camera, GfxDevice& device, RenderTexture* normals, const ActiveLightingContext& lights,
                                 const std::function<void(const LightingContext&)>& drawLight);
}
