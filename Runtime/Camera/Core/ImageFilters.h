#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector2.h"

class Object;
class Texture;
class RenderTexture;
namespace Derud
{
class Material;
}

// One post-processing step of a camera: the owner's render function reads source and writes
// dest. The owner is the component that registered it (a script with "OnRenderImage").
struct ImageFilter
{
    typedef void (*RenderFunction)(Object* component, RenderTexture* source, RenderTexture* dest);

    Object* component = nullptr;
    RenderFunction renderFunction = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

// A camera's filter chains (inside its render loop): the after-opaque and the final filters, in
// the order of their components on the game object, and the chain's two temporary targets.
// Main thread.
class ImageFilters
{
public:
    ~ImageFilters();

    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasAfterOpaqueFilters() const { return !m_AfterOpaque.empty(); }
    bool HasFinalFilters() const { return !m_Final.empty(); }
    bool HasAnyFilters() const { return HasAfterOpaqueFilters() || HasFinalFilters(); }
    const std::vector<ImageFilter>& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_Final; }

    // Makes the chain's targets when filters exist or forceIntoRT; reports once when the device
    // cannot render into non-power-of-two textures.
    void Prepare(bool forceIntoRT, bool hdr, int antiAliasing);
    RenderTexture* GetTargetBeforeOpaque() const { return m_FirstTarget; }
    RenderTexture* GetTargetFinal() const { return m_FinalTarget; }
    RenderTexture* GetTargetAfterOpaque(bool needsRT, bool usesScreen) const;

    // Runs one chain: each filter reads the previous result and writes a spare temporary, the
    // last one the chain's destination. Spares go back to the render buffer manager; after the
    // final chain the two targets too.
    void DoRender(RenderTexture* finalTarget, bool needsRT, bool afterOpaque, bool usesScreenForCompositing, bool hdr);

    // Copies source into dest (a render texture source is grabbed through the device); without a
    // source the current camera's rectangle of the active target is grabbed into dest.
    static void Blit(Texture* source, RenderTexture* dest);

    // A temporary of the current camera's size ("ImageEffects Temp"); null when none is available.
    static RenderTexture* GetTemporaryRT(bool depth, bool hdr, int antiAliasing);

private:
    void ReleaseTarget(RenderTexture*& target);

    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Final;
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_FinalTarget = nullptr;
};

extern const char* const kImageFiltersNotSupportedMessage;
