#include "Runtime/Camera/Core/ImageFilters.h"

#include <algorithm>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SavedMatrices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/ActiveSubShaderPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/Word.h"

using Derud::Material;

const char* const kImageFiltersNotSupportedMessage =
    "can't use image filters (npot-RT are not supported or RT are disabled completely)";
const char* const kInvalidBlitPassMessage = "Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d";
const char* const kBlitShaderMissingMessage = "Unable to use Blit. Shader is not yet initialized!";

namespace
{
const char kBlitCopyShaderName[] = "Hidden/BlitCopy";

// The chain that runs now (saved and restored around each chain, so a filter may render a camera
// whose own filters run inside it).
struct ChainState
{
    RenderTexture* source = nullptr;
    RenderTexture* finalTarget = nullptr;
    bool insideChain = false;
};
ChainState s_Chain;

DuvoraDod::FastPropertyName PropertyName(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}

// The owner's index among its game object's components; -1 without a game object.
int ComponentIndex(Object* object)
{
    Derud::Component* component = dynamic_cast<Derud::Component*>(object);
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        return -1;
    return component->GetGameObjectPtr()->GetComponentIndex(component);
}

void InsertByComponentOrder(std::vector<ImageFilter>& list, const ImageFilter& filter)
{
    const int index = ComponentIndex(filter.component);
    auto position = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (ComponentIndex(it->component) <= index)
            position = it + 1;
    }
    list.insert(position, filter);
}

bool CanUseImageFilters()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRT > 0;
}

bool IsMultisampled(const RenderTexture* rt)
{
    return rt != nullptr && rt->GetCreatedSamples() > 1;
}

// The full-screen quad of a blit: corners counter-clockwise from the bottom left; texture
// coordinates span [0, uvSpan] and run downwards when flipped.
void DrawBlitQuad(GfxDevice& device, const ChannelAssigns* channels, bool flip, const Vector2f& uvSpan)
{
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const auto& c : corners)
    {
        const float v = flip ? 1.0f - c[1] : c[1];
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateTexCoordAll(c[0] * uvSpan.x, v * uvSpan.y, 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.0f);
    }
    device.ImmediateEnd();
}

// The destination of a blit becomes the active target when asked, always while the active
// target is multisampled (a blit cannot draw into it), and while the device has a random-write
// target bound: the blit then must not land in whatever target happens to be active.
void SetBlitTarget(RenderTexture* dest, bool setRT, CubemapFace face)
{
    RenderTexture* active = RenderTexture::GetActive(0);
    const bool multisampled = IsMultisampled(active);
    if (setRT || multisampled || GetGfxDevice().HasActiveRandomWriteTarget())
        ImageFilters::SetCurrentRenderTarget(dest, multisampled ? 2u : 0u, face);
}
}

ImageFilters::~ImageFilters()
{
    ReleaseTarget(m_FirstTarget);
    ReleaseTarget(m_SecondTarget);
}

void ImageFilters::ReleaseTarget(RenderTexture*& target)
{
    if (target != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(target);
    target = nullptr;
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    InsertByComponentOrder(filter.afterOpaque ? m_AfterOpaque : m_Final, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    auto same = [&](const ImageFilter& f) { return f.component == filter.component && f.renderFunction == filter.renderFunction; };
    m_AfterOpaque.erase(std::remove_if(m_AfterOpaque.begin(), m_AfterOpaque.end(), same), m_AfterOpaque.end());
    m_Final.erase(std::remove_if(m_Final.begin(), m_Final.end(), same), m_Final.end());
}

RenderTexture* ImageFilters::GetTemporaryRT(bool depth, bool hdr, int antiAliasing)
{
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* rt = GetRenderBufferManager().GetTempBuffer(
        -1, -1, depth ? kDepthFormat24 : kDepthFormatNone, hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat(),
        0, kRTReadWriteDefault, antiAliasing);
    if (rt == nullptr)
        return nullptr;
    // The camera and the filters draw into it as into every render texture (with the projection
    // inverted where the device's rows start at the top): its image is upright.
    rt->CorrectVerticalTexelSize(true);
    rt->SetName("ImageEffects Temp");
    return rt;
}

void ImageFilters::Prepare(bool forceIntoRT, bool hdr, int antiAliasing)
{
    if (!HasAnyFilters() && !forceIntoRT)
        return;
    if (!CanUseImageFilters())
    {
        static bool reported = false;
        if (!reported)
            ErrorString(kImageFiltersNotSupportedMessage);
        reported = true;
        return;
    }
    ReleaseTarget(m_FirstTarget);
    ReleaseTarget(m_SecondTarget);
    m_FirstTarget = GetTemporaryRT(true, hdr, antiAliasing);
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_AfterOpaque)
        secondHDR = secondHDR && !filter.transformsToLDR;
    m_SecondTarget = GetTemporaryRT(false, secondHDR, antiAliasing);
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool needsRT, bool usesScreen) const
{
    if (HasAfterOpaqueFilters() && (HasFinalFilters() || needsRT) && (needsRT || !usesScreen))
        return m_SecondTarget;
    return m_FirstTarget;
}

RenderTexture* ImageFilters::SwitchTargetToLDR(RenderTexture* rt)
{
    RenderTexture* ldr = GetTemporaryRT(false, false, 1);
    if (rt == m_FirstTarget)
        m_FirstTarget = ldr;
    if (rt == m_SecondTarget)
        m_SecondTarget = ldr;
    if (rt != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(rt);
    return ldr;
}

void ImageFilters::ReleaseTargetForLDR(RenderTexture** rt)
{
    if (*rt == nullptr)
        return;
    if (*rt == m_FirstTarget)
        m_FirstTarget = nullptr;
    if (*rt == m_SecondTarget)
        m_SecondTarget = nullptr;
    GetRenderBufferManager().ReleaseTempBuffer(*rt);
    *rt = nullptr;
}

bool ImageFilters::GetDestRenderTargetSurfaces(RenderTexture* rt, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    GfxDevice& device = GetGfxDevice();
    if (rt == nullptr)
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }
    if (EnsureRenderTextureIsCreated(rt) == nullptr)
        return false;
    color = rt->GetColorSurfaceHandle();
    depth = rt->GetDepthSurfaceHandle();
    const RenderTexture* source = s_Chain.source;
    if (s_Chain.insideChain && rt == s_Chain.finalTarget && source != nullptr && source->GetDataWidth() == rt->GetDataWidth() &&
        source->GetDataHeight() == rt->GetDataHeight())
        depth = source->GetDepthSurfaceHandle();
    return true;
}

void ImageFilters::SetCurrentRenderTarget(RenderTexture* rt, unsigned flags, CubemapFace face)
{
    RenderSurfaceHandle color, depth;
    if (!GetDestRenderTargetSurfaces(rt, color, depth))
        return;
    RenderTexture* rts[1] = {rt};
    RenderTexture::SetActive(1, &color, depth, rts, 0, face, flags);
}

// One run of a filter chain: each filter reads what the one before wrote and writes a spare
// temporary, the last one the chain's destination. The chain's own spares are released at its
// end; the owner's two targets may serve as spares and are swapped for LDR ones where a filter
// turns the chain to LDR.
class ImageFilterChain
{
public:
    ImageFilterChain(ImageFilters& owner, RenderTexture* source, RenderTexture* destination, bool hdr)
        : m_Owner(owner), m_Destination(destination), m_HDR(hdr), m_ChainHDR(hdr), m_Current(source)
    {
    }

    // True when anything was drawn. Without a source (the render buffer manager gave none) the
    // camera drew straight into its own target: there is nothing for the filters to read.
    bool Run(const std::vector<ImageFilter>& filters)
    {
        bool ran = false;
        for (size_t i = 0; m_Current != nullptr && i < filters.size(); ++i)
        {
            const ImageFilter& filter = filters[i];
            RenderTexture* step = m_Destination;
            if (i + 1 < filters.size())
            {
                step = TakeSpare(filter);
                if (step == nullptr)
                {
                    // No temporary for this step: the rest of the chain is skipped and what it
                    // has so far goes to the destination.
                    ImageFilters::Blit(m_Current, m_Destination);
                    return true;
                }
            }
            RunFilter(filter, step);
            ran = true;
        }
        return ran;
    }

    void ReleaseSpares()
    {
        for (RenderTexture* rt : m_Made)
        {
            if (rt != m_Owner.m_FirstTarget && rt != m_Owner.m_SecondTarget)
                GetRenderBufferManager().ReleaseTempBuffer(rt);
        }
        m_Made.clear();
    }

private:
    void Forget(RenderTexture* rt) { m_Made.erase(std::remove(m_Made.begin(), m_Made.end(), rt), m_Made.end()); }

    // The spare the filter writes: the one left by the step before (an LDR one from where the
    // filter turns the chain to LDR), or a new temporary; null when none is available.
    RenderTexture* TakeSpare(const ImageFilter& filter)
    {
        if (filter.transformsToLDR && m_ChainHDR)
        {
            if (m_Spare != nullptr)
            {
                Forget(m_Spare);
                m_Spare = m_Owner.SwitchTargetToLDR(m_Spare);
                if (m_Spare != nullptr && m_Spare != m_Owner.m_FirstTarget && m_Spare != m_Owner.m_SecondTarget)
                    m_Made.push_back(m_Spare);
            }
            m_ChainHDR = false;
        }
        if (m_Spare == nullptr)
        {
            m_Spare = ImageFilters::GetTemporaryRT(false, m_ChainHDR, 1);
            if (m_Spare != nullptr)
                m_Made.push_back(m_Spare);
        }
        return m_Spare;
    }

    // The step's target is written whole: its colour need not be kept. Its depth may be the
    // scene's (the chain's final target draws with the chain source's depth, and a middle step
    // may write into the chain's source itself), which later drawing still tests against, or
    // the back buffer's: those are only ignored once.
    void DiscardStepTarget(RenderTexture* step)
    {
        GfxDevice& device = GetGfxDevice();
        RenderSurfaceHandle color, depth;
        if (!ImageFilters::GetDestRenderTargetSurfaces(step, color, depth))
            return;
        if (color.IsValid() && !color->backBuffer)
            device.DiscardContents(color);
        if (depth.IsValid())
        {
            const bool sceneDepth = s_Chain.source != nullptr && depth == s_Chain.source->GetDepthSurfaceHandle();
            if (depth == m_Current->GetDepthSurfaceHandle() || sceneDepth || depth->backBuffer)
                device.IgnoreNextUnresolveOnRS(depth);
            else
                device.DiscardContents(depth);
        }
    }

    // One filter from the current result into `step`, which becomes the current result; the
    // texture it read becomes the next spare.
    void RunFilter(const ImageFilter& filter, RenderTexture* step)
    {
        s_Chain.insideChain = true;
        DiscardStepTarget(step);
        if (filter.renderFunction != nullptr)
            filter.renderFunction(filter.component, m_Current, step);
        s_Chain.insideChain = false;

        RenderTexture* previous = m_Current;
        if (filter.transformsToLDR && m_HDR && !m_ChainHDR && previous != nullptr)
        {
            // An HDR texture cannot serve as an LDR spare. The chain's source stays taken: its
            // depth is the scene's, which the rest of the chain and the drawing after it still
            // use; it goes back with the owner's targets.
            Forget(previous);
            if (previous == s_Chain.source)
                previous = nullptr;
            else
                m_Owner.ReleaseTargetForLDR(&previous);
        }
        // Whatever it was read as (a copy of the screen is upside down), what the chain writes into
        // it next is upright.
        if (previous != nullptr)
            previous->CorrectVerticalTexelSize(true);
        m_Current = step;
        m_Spare = previous;
    }

    ImageFilters& m_Owner;
    RenderTexture* const m_Destination;
    const bool m_HDR;
    bool m_ChainHDR;
    RenderTexture* m_Current;
    RenderTexture* m_Spare = nullptr;
    std::vector<RenderTexture*> m_Made;
};

namespace
{
// Later drawing into the chain's result still depth-tests against the scene: the source's depth
// goes back under the active colour target when the two match.
void KeepSceneDepth(RenderTexture* source)
{
    if (source == nullptr || !source->GetDepthSurfaceHandle().IsValid())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle sourceDepth = source->GetDepthSurfaceHandle();
    RenderSurfaceHandle activeDepth = device.GetActiveRenderDepthSurface();
    RenderSurfaceHandle activeColor = device.GetActiveRenderColorSurface(0);
    // The screen's colour cannot be paired with a texture's depth (the pair would draw nowhere);
    // a camera drawing there has left its depth in the screen's own.
    if (activeColor.IsValid() && activeColor->backBuffer)
        return;
    if (activeDepth != sourceDepth && activeDepth.IsValid() && activeDepth->width == sourceDepth->width &&
        activeDepth->height == sourceDepth->height && activeDepth->samples == sourceDepth->samples)
    {
        RenderTexture* rts[1] = {RenderTexture::GetActive(0)};
        RenderTexture::SetActive(1, &activeColor, sourceDepth, rts, 0, kCubeFaceUnknown, 0);
    }
}
}

void ImageFilters::DoRender(RenderTexture* finalTarget, bool needsRT, bool afterOpaque, bool usesScreenForCompositing, bool hdr)
{
    if (!CanUseImageFilters())
        return;
    m_FinalTarget = RenderTexture::GetActive(0);

    RenderTexture* source = m_FirstTarget;
    RenderTexture* destination = finalTarget;
    if (afterOpaque)
    {
        if (needsRT || (!usesScreenForCompositing && HasFinalFilters()))
            destination = m_SecondTarget;
    }
    else if (HasAfterOpaqueFilters() && (HasFinalFilters() || needsRT) && (!usesScreenForCompositing || needsRT))
    {
        source = m_SecondTarget;
    }

    const ChainState savedChain = s_Chain;
    s_Chain.source = source;
    s_Chain.finalTarget = destination;
    s_Chain.insideChain = false;

    const std::vector<ImageFilter> filters = afterOpaque ? m_AfterOpaque : m_Final;  // filters may change the lists
    ImageFilterChain chain(*this, source, destination, hdr);
    bool ran = chain.Run(filters);
    if (!afterOpaque && needsRT && filters.empty() && source != nullptr)
    {
        Blit(source, finalTarget);
        ran = true;
    }
    KeepSceneDepth(source);

    if (ran)
        m_FinalTarget = finalTarget;
    chain.ReleaseSpares();
    if (!afterOpaque)
    {
        if (m_FinalTarget == m_SecondTarget)
            m_FinalTarget = nullptr;
        ReleaseTarget(m_FirstTarget);
        ReleaseTarget(m_SecondTarget);
    }
    s_Chain = savedChain;
}

Material* ImageFilters::GetBlitCopyMaterial()
{
    // Kept by reference and checked against the shader found now: a material made in an object
    // model that is gone (tests make many) is never handed out.
    static int madeID = 0;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitCopyShaderName) : nullptr;
    if (shader == nullptr)
    {
        ErrorString(kBlitShaderMissingMessage);
        return nullptr;
    }
    if (Material* material = dynamic_cast<Material*>(Object::IDToPointer(madeID)))
    {
        if (material->GetShader() == shader)
            return material;
    }
    Material* material = Material::CreateMaterial(*shader, Material::kDefaultMaterialHideFlags);
    madeID = material->GetInstanceID();
    return material;
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest, Material* material, int pass, bool setRT, CubemapFace face,
                        const Vector2f& scale, const Vector2f& offset)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    SetBlitTarget(dest, setRT, face);
    if (material == nullptr)
        return;
    const int passCount = material->GetPassCount();
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        ErrorString(Format(kInvalidBlitPassMessage, pass, material->GetName(), passCount));
        return;
    }

    const DuvoraDod::FastPropertyName mainTex = PropertyName("_MainTex");
    bool setMainTex = false;
    bool flip = false;
    Vector2f uvSpan(1.0f, 1.0f);
    if (source != nullptr)
    {
        if (material->HasProperty(mainTex))
        {
            material->SetTexture(mainTex, source);
            material->SetTextureScaleAndOffset(mainTex, scale, offset);
            setMainTex = true;
        }
        flip = source->GetTexelSizeY() < 0.0f;  // stored upside down
        if (source->GetUsageMode() == kTexUsagePadded && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
            uvSpan = Vector2f((float)source->GetDataWidth() / (float)source->GetGLWidth(),
                              (float)source->GetDataHeight() / (float)source->GetGLHeight());
    }

    {
        SavedMatrices saved(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        const int first = pass < 0 ? 0 : pass;
        const int last = pass < 0 ? passCount : pass + 1;
        for (int p = first; p < last; ++p)
        {
            if (const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*material, p, *g_SharedPassContext))
                DrawBlitQuad(device, channels, flip, uvSpan);
        }
    }
    if (setMainTex)
        material->SetTexture(mainTex, nullptr);
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest)
{
    if (source != nullptr || dest == nullptr)
    {
        Blit(source, dest, GetBlitCopyMaterial(), -1, true, kCubeFaceUnknown, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        return;
    }
    if (EnsureRenderTextureIsCreated(dest) == nullptr || !IsGfxDevice())
        return;
    Rectf rect(0.0f, 0.0f, (float)dest->GetDataWidth(), (float)dest->GetDataHeight());
    if (Camera* camera = GetRenderManager().GetCurrentCameraPtr())
        rect = camera->GetRenderRectangle();
    // The camera's rectangle already holds its pixel offset on the screen; the device's
    // viewport (which the camera set to that rectangle) must not be added again.
    const RectInt r = RectfToRectInt(ApplyViewportOffsetIfNeeded(GetGfxDevice(), rect));
    dest->GrabPixels(r.x, r.y, r.width, r.height);
}

void ImageFilters::BlitMultiTap(Texture* source, RenderTexture* dest, Material* material, int tapCount, const Vector2f* offsets,
                                CubemapFace face)
{
    if (!IsGfxDevice() || material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    SetBlitTarget(dest, true, face);
    const DuvoraDod::FastPropertyName mainTex = PropertyName("_MainTex");
    const DuvoraDod::FastPropertyName blurOffsets = PropertyName("_BlurOffsets");
    bool setMainTex = false;
    if (source != nullptr && material->HasProperty(mainTex))
    {
        material->SetTexture(mainTex, source);
        setMainTex = true;
    }
    Vector2f texel(0.0f, 0.0f);
    bool flip = false;
    if (source != nullptr)
    {
        texel = Vector2f(source->GetGLWidth() > 0 ? 1.0f / (float)source->GetGLWidth() : 0.0f,
                         source->GetGLHeight() > 0 ? 1.0f / (float)source->GetGLHeight() : 0.0f);
        flip = source->GetTexelSizeY() < 0.0f;  // stored upside down
    }
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    {
        SavedMatrices saved(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        for (int p = 0; p < material->GetPassCount(); ++p)
        {
            const Vector2f first = tapCount > 0 && offsets != nullptr ? offsets[0] : Vector2f(0.0f, 0.0f);
            material->SetColor(blurOffsets, ColorRGBAf(first.x, first.y, 0.0f, flip ? 1.0f : 0.0f));
            const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*material, p, *g_SharedPassContext);
            if (channels == nullptr)
                continue;
            device.ImmediateBegin(kPrimitiveQuads, channels);
            for (const auto& c : corners)
            {
                const float v = flip ? 1.0f - c[1] : c[1];
                for (int t = 0; t < tapCount && offsets != nullptr; ++t)
                {
                    const float dv = flip ? -offsets[t].y : offsets[t].y;
                    device.ImmediateTexCoord(t, c[0] + offsets[t].x * texel.x, v + dv * texel.y, 0.0f);
                }
                device.ImmediateVertex(c[0], c[1], 0.1f);
            }
            device.ImmediateEnd();
        }
    }
    if (setMainTex)
        material->SetTexture(mainTex, nullptr);
}
