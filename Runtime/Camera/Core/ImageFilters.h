#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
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
    // cannot render into non-power-of-two textures. A target the render buffer manager cannot
    // give stays null: the camera then draws straight into its own target.
    void Prepare(bool forceIntoRT, bool hdr, int antiAliasing);
    RenderTexture* GetTargetBeforeOpaque() const { return m_FirstTarget; }
    RenderTexture* GetTargetFinal() const { return m_FinalTarget; }
    RenderTexture* GetTargetAfterOpaque(bool needsRT, bool usesScreen) const;

    // Runs one chain: each filter reads the previous result and writes a spare temporary, the
    // last one the chain's destination. Spares go back to the render buffer manager; after the
    // final chain the two targets too. Chains may nest (a filter may render a camera).
    void DoRender(RenderTexture* finalTarget, bool needsRT, bool afterOpaque, bool usesScreenForCompositing, bool hdr);

    // Draws source over dest through the material's pass (-1: every pass in order) as a
    // full-screen quad; "_MainTex" is the source (scale, offset) while it draws. A pass outside
    // the material's passes is reported and draws nothing.
    static void Blit(Texture* source, RenderTexture* dest, Derud::Material* material, int pass, bool setRT, CubemapFace face,
                     const Vector2f& scale, const Vector2f& offset);
    // Copies source into dest with the blit-copy material; without a source the current
    // camera's rectangle of the active target is grabbed into dest.
    static void Blit(Texture* source, RenderTexture* dest);
    // One quad per pass into dest (the screen for null), which becomes the target; texture
    // coordinate set t is offset by offsets[t] texels.
    static void BlitMultiTap(Texture* source, RenderTexture* dest, Derud::Material* material, int tapCount, const Vector2f* offsets,
                             CubemapFace face);
    // The material of "Hidden/BlitCopy", made once; null (and reported) while the shader is absent.
    static Derud::Material* GetBlitCopyMaterial();

    // A temporary of the current camera's size ("ImageEffects Temp"); null when none is available.
    static RenderTexture* GetTemporaryRT(bool depth, bool hdr, int antiAliasing);

    // The surfaces a filter draws into for `rt` (null: the back buffer). Inside a chain the
    // chain's final target of the source's size keeps the source's depth. False when `rt`
    // cannot be created.
    static bool GetDestRenderTargetSurfaces(RenderTexture* rt, RenderSurfaceHandle& color, RenderSurfaceHandle& depth);
    static void SetCurrentRenderTarget(RenderTexture* rt, unsigned flags, CubemapFace face);

    // A new LDR temporary in place of `rt` (released); the first or second target field follows.
    RenderTexture* SwitchTargetToLDR(RenderTexture* rt);
    // Releases a temporary, clears the target field that held it and nulls the pointer.
    void ReleaseTargetForLDR(RenderTexture** rt);

private:
    friend class ImageFilterChain;  // one run of DoRender's chain, with the targets it swaps
    void ReleaseTarget(RenderTexture*& target);

    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Final;
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_FinalTarget = nullptr;
};

extern const char* const kImageFiltersNotSupportedMessage;
extern const char* const kInvalidBlitPassMessage;        // "Invalid pass number (%d) for Graphics.Blit. ..."
extern const char* const kBlitShaderMissingMessage;      // "Unable to use Blit. Shader is not yet initialized!"
