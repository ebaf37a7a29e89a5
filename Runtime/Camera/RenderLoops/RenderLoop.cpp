/*
 * Keeps the state of one camera's render loop: creates and deletes it, resets it for a frame,
 * hands out its temporary textures by slot and gives them back afterwards. A frame runs
 * PrepareFrame, then the drawing that fills the lists and slots, then CleanupAfterRenderLoop. The
 * last two functions test whether the current quality level allows a shader pass.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

RenderLoop::RenderLoop(Camera& owner)
{
    camera = &owner;
    renderLoop = this;
    m_ShadowCache = CreateShadowMapCache();
    m_EyeShadowMasks = CreateShadowMapCache();
}

// Nothing to give back here: the camera's main-thread clean-up has run CleanupAfterRenderLoop
// already, and the destructor may run on the deletion thread, where neither the texture pool nor
// the frame's grab state (both the main thread's, while it renders other cameras) may be touched.
RenderLoop::~RenderLoop()
{
    DestroyShadowMapCache(m_ShadowCache);
    DestroyShadowMapCache(m_EyeShadowMasks);
}

void RenderLoop::PrepareFrame(bool skip, bool replacement)
{
    worldToCamera = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    renderRectangle = camera->GetRenderRectangle();
    const int sortMode = camera->GetTransparencySortMode();
    // Mode 2 forces the orthographic sort and mode 1 turns it off; with another value, such as 0,
    // the camera's own projection decides.
    orthographicSort = sortMode == 2 ? true : sortMode == 1 ? false : camera->GetOrthographic();
    skipRenderables = skip;
    hasReplacementShader = replacement;
    m_Objects[0].resize_uninitialized(0);
    m_Objects[1].resize_uninitialized(0);
    // The slots are forgotten, not released: CleanupAfterRenderLoop must have run since they were
    // last filled, or the pool never gets those textures back.
    for (RenderTexture*& slot : m_TempBuffers)
        slot = nullptr;
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return DERUD_NEW(RenderLoop, kMemRenderer)(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    if (loop != nullptr)
        DERUD_DELETE(loop, kMemRenderer);
}

ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop)
{
    return loop.m_ImageFilters;
}

// The slot takes over the texture: CleanupAfterRenderLoop returns it to the pool, so the caller
// must not release it as well. A null loop or a type outside 0 to 14 is ignored.
void AddRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type, RenderTexture* texture)
{
    if (loop != nullptr && type >= 0 && type < kBuiltinRTCount)
        loop->m_TempBuffers[type] = texture;
}

RenderTexture* GetRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type)
{
    // Answered before the loop is looked at, so this type works with a null loop too.
    if (type == kBuiltinRTCurrentActive)
        return RenderTexture::GetActive(0);
    if (loop == nullptr || type < 0 || type >= kBuiltinRTCount)
        return nullptr;
    return loop->m_TempBuffers[type];
}

RenderTexture* GetRenderLoopBuiltinTexture(RenderLoop* loop, int type)
{
    return GetRenderLoopTempBuffer(loop, (BuiltinRenderTextureType)type);
}

void CleanupAfterRenderLoop(RenderLoop& loop, bool keepShadowMaps)
{
    for (RenderTexture*& slot : loop.m_TempBuffers)
    {
        if (slot != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(slot);
        // Emptying the slot keeps a second clean-up from releasing the same texture twice.
        slot = nullptr;
    }
    DuvoraDod::ClearGrabPassFrameState();
    ClearShadowMapCache(loop.m_EyeShadowMasks);
    // The maps can outlive one eye of a stereo render for the next to use; the per-eye masks above
    // go every time.
    if (!keepShadowMaps)
        ClearShadowMapCache(loop.m_ShadowCache);
}

uint32_t GetCurrentRenderOptions()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySettings::QualitySetting* level = quality != nullptr ? quality->GetCurrentPtr() : nullptr;
    return level != nullptr && level->softVegetation ? DuvoraDod::kRenderOptionSoftVegetation : 0u;
}

bool CheckShouldRenderPass(int pass, Derud::Material& material)
{
    Shader* shader = material.GetShader();
    DuvoraDod::IntShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (form == nullptr)
        return false;
    const int sub = shader->GetActiveSubShaderIndex();
    if (sub < 0 || sub >= form->GetSubShaderCount())
        return false;
    DuvoraDod::SubShader& subShader = form->GetSubShader(sub);
    if (pass < 0 || pass >= subShader.GetPassCount())
        return false;
    const uint32_t required = subShader.GetPass(pass).GetRequiredOptions();
    // A pass that requires nothing is let through at every quality level, since 0 & options equals
    // 0.
    return (required & GetCurrentRenderOptions()) == required;
}
