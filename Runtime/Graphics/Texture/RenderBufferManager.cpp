/*
 * Lends temporary render textures and takes them back. GetTempBuffer settles format, size and
 * colour mode first, then searches the free list for an exact match and builds a new texture only
 * when none fits. A lent texture is known by its instance id in the taken set until
 * ReleaseTempBuffer moves it to the free list, stamped with the current frame. GarbageCollect
 * advances that frame counter and destroys free textures that have grown too old.
 */
#include "Runtime/Graphics/Texture/RenderBufferManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTargetHooks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Word.h"

namespace
{
RenderBufferManager* gRenderBufferManager = nullptr;
}

void InitRenderBufferManager()
{
    if (gRenderBufferManager == nullptr)
        gRenderBufferManager = new RenderBufferManager();
}

void CleanupRenderBufferManager()
{
    // The destructor runs Cleanup, so pooled textures go with the manager; a later
    // GetRenderBufferManager call builds an empty one.
    delete gRenderBufferManager;
    gRenderBufferManager = nullptr;
}

RenderBufferManager& GetRenderBufferManager()
{
    InitRenderBufferManager();
    return *gRenderBufferManager;
}

RenderBufferManager::~RenderBufferManager() { Cleanup(); }

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depth, RenderTextureFormat color,
                                                  unsigned flags, RenderTextureReadWrite readWrite, int antiAliasing)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // The default formats are turned into the device's own before the search, which compares
    // formats exactly.
    if (device != nullptr)
    {
        if (color == kRTFormatDefaultHDR)
            color = device->GetDefaultHDRRTFormat();
        else if (color == kRTFormatDefault)
            color = device->GetDefaultRTFormat();
    }
    const RenderTextureFormat hdr = device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    const bool srgb = (readWrite == kRTReadWriteSRGB || (readWrite == kRTReadWriteDefault && GetActiveColorSpace() == 1)) &&
                      color != hdr;
    const bool cube = (flags & kCube) != 0;
    if (width < 1 || height < 1)
    {
        RectInt viewport;
        if (cube || GetRenderTargetHooks().getCurrentCameraViewport == nullptr ||
            !GetRenderTargetHooks().getCurrentCameraViewport(viewport))
            return nullptr;
        // A negative edge divides the viewport; zero takes it whole. Both are recomputed.
        width = width < 0 ? viewport.width / -width : viewport.width;
        // Asking for -2 x 256 in a 1920 x 1080 viewport gives 960 x 1080: one side below 1 is
        // enough to replace both.
        height = height < 0 ? viewport.height / -height : viewport.height;
    }
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;
    const TextureDimension dim = cube ? kTexDimCUBE : kTexDim2D;
    const bool depthResolve = (flags & kDepthResolve) != 0;
    const bool fromScript = (flags & kFromScript) != 0;
    // A free texture holds the mode it kept, not the one asked for (gamma space keeps none).
    const bool storedSRGB = RenderTexture::StoredSRGBReadWrite(srgb, color);

    for (auto it = m_FreeTextures.begin(); it != m_FreeTextures.end(); ++it)
    {
        RenderTexture* rt = it->second.Resolve();
        if (rt == nullptr || rt->GetDepthFormat() != depth || rt->GetColorFormat() != color || rt->GetDimension() != dim ||
            rt->GetSRGBReadWrite() != storedSRGB || rt->GetAntiAliasing() != antiAliasing ||
            rt->GetDepthResolveTarget() != depthResolve || rt->GetDataWidth() != width || rt->GetDataHeight() != height)
            continue;
        m_FreeTextures.erase(it);
        m_TakenTextures.insert(rt->GetInstanceID());
        // The last borrower may have changed the sampler settings, so they return to a known state
        // before the texture is lent again.
        rt->GetSettings().Reset();
        rt->GetSettings().m_WrapMode = kTexWrapClamp;
        rt->GetSettings().m_Aniso = 0;
        rt->ApplySettings();
        rt->SetCreatedFromScript(fromScript);
        if (fromScript)
            rt->DiscardContents();
        return rt;
    }

    ++m_TempBuffers;
    RenderTexture* rt = static_cast<RenderTexture*>(RenderTexture::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(rt);
    rt->Reset();
    // Sampled as a reused one is (see above): a temporary holds screen-space images, which the
    // first frame must not filter otherwise than the frames that reuse it.
    rt->GetSettings().m_Aniso = 0;
    rt->SetHideFlags(61);
    rt->SetName(Format("TempBuffer %d %ix%i", m_TempBuffers, width, height).c_str());
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(color);
    rt->SetDepthFormat(depth);
    rt->SetDimension(dim);
    // The colour format has to be set before this, as SetSRGBReadWrite decides by it; all these
    // setters must precede Create, after which they refuse.
    rt->SetSRGBReadWrite(srgb);
    rt->SetAntiAliasing(antiAliasing);
    rt->SetDepthResolveTarget(depthResolve);
    rt->SetCreatedFromScript(fromScript);
    rt->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // A script request gets its new texture without surfaces, which a later Create has to build.
    if (!fromScript)
        rt->Create();
    m_TakenTextures.insert(rt->GetInstanceID());
    return rt;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* rt)
{
    if (rt == nullptr)
        return;
    auto it = m_TakenTextures.find(rt->GetInstanceID());
    // A second release of the same texture ends here too, since the first took its id out; it
    // can't enter the free list twice.
    if (it == m_TakenTextures.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", rt->GetInstanceID());
        return;
    }
    m_TakenTextures.erase(it);
    m_FreeTextures.emplace_back(m_CurrentFrame, PPtr<RenderTexture>(rt));
}

void RenderBufferManager::GarbageCollect(int maxAge)
{
    ++m_CurrentFrame;
    for (auto it = m_FreeTextures.begin(); it != m_FreeTextures.end();)
    {
        const int age = m_CurrentFrame - it->first;
        // With maxAge 15, a texture released at frame 100 survives frame 115 and goes at 116. With
        // 0 every free texture goes, since the counter was advanced first and the age is at least
        // 1.
        if (age > maxAge || age < 0)
        {
            DestroySingleObject(it->second.Resolve());
            it = m_FreeTextures.erase(it);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    for (auto& entry : m_FreeTextures)
        DestroySingleObject(entry.second.Resolve());
    m_FreeTextures.clear();
    // Lent textures are destroyed as well, so borrowers must not use their pointers after this.
    for (int32_t id : m_TakenTextures)
        DestroySingleObject(PPtr<RenderTexture>(id).Resolve());
    m_TakenTextures.clear();
}
