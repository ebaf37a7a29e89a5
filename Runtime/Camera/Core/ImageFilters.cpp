#include "Runtime/Camera/Core/ImageFilters.h"

#include <algorithm>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kImageFiltersNotSupportedMessage =
    "can't use image filters (npot-RT are not supported or RT are disabled completely)";

namespace
{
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
    rt->CorrectVerticalTexelSize(false);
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

void ImageFilters::DoRender(RenderTexture* finalTarget, bool needsRT, bool afterOpaque, bool usesScreenForCompositing, bool hdr)
{
    if (!CanUseImageFilters())
        return;
    const std::vector<ImageFilter> filters = afterOpaque ? m_AfterOpaque : m_Final;  // filters may change the lists
    RenderTexture* source = nullptr;
    RenderTexture* destination = finalTarget;
    if (afterOpaque)
    {
        source = m_FirstTarget;
        if (needsRT || (!usesScreenForCompositing && HasFinalFilters()))
            destination = m_SecondTarget;
    }
    else if (!HasAfterOpaqueFilters())
    {
        source = m_FirstTarget;
    }
    else
    {
        source = (HasFinalFilters() || needsRT) && (!usesScreenForCompositing || needsRT) ? m_SecondTarget : m_FirstTarget;
    }
    if (filters.empty() || source == nullptr)
    {
        if (!afterOpaque)
        {
            ReleaseTarget(m_FirstTarget);
            ReleaseTarget(m_SecondTarget);
            m_FinalTarget = nullptr;
        }
        return;
    }
    m_FinalTarget = finalTarget;
    bool chainHDR = hdr;
    RenderTexture* spare = nullptr;
    RenderTexture* current = source;
    std::vector<RenderTexture*> spares;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        RenderTexture* step = destination;
        if (i + 1 < filters.size())
        {
            if (filter.transformsToLDR && chainHDR)
                chainHDR = false;
            if (spare == nullptr)
            {
                spare = GetTemporaryRT(false, chainHDR, 1);
                if (spare != nullptr)
                    spares.push_back(spare);
            }
            step = spare;
        }
        if (filter.renderFunction != nullptr)
            filter.renderFunction(filter.component, current, step);
        current->CorrectVerticalTexelSize(true);
        spare = current != m_FirstTarget && current != m_SecondTarget ? current : nullptr;
        current = step;
    }
    for (RenderTexture* texture : spares)
    {
        if (texture != m_FirstTarget && texture != m_SecondTarget)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
    }
    if (!afterOpaque)
    {
        ReleaseTarget(m_FirstTarget);
        ReleaseTarget(m_SecondTarget);
        m_FinalTarget = nullptr;
    }
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest)
{
    if (dest == nullptr || EnsureRenderTextureIsCreated(dest) == nullptr)
        return;
    RenderTexture* active = RenderTexture::GetActive(0);
    RenderTexture* sourceRT = dynamic_cast<RenderTexture*>(source);
    if (source != nullptr && sourceRT == nullptr)
        return;  // only render textures are copied this way
    if (sourceRT != nullptr)
        RenderTexture::SetActive(sourceRT);
    const int width = std::min(dest->GetDataWidth(), sourceRT != nullptr ? sourceRT->GetDataWidth() : dest->GetDataWidth());
    const int height = std::min(dest->GetDataHeight(), sourceRT != nullptr ? sourceRT->GetDataHeight() : dest->GetDataHeight());
    dest->GrabPixels(0, 0, width, height);
    if (sourceRT != nullptr)
        RenderTexture::SetActive(active);
}
