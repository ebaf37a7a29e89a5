#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace DuvoraDod
{
// The render options a pass may require (its "RequireOptions" tag): bit 0 soft vegetation, on
// while the current quality level's softVegetation is.
enum : uint32_t
{
    kRenderOptionSoftVegetation = 1u << 0,
};

enum ShaderPassType
{
    kPassAlways = 0, kPassVertex, kPassVertexLM, kPassVertexLMRGBM, kPassForwardBase, kPassForwardAdd,
    kPassPrepassBase, kPassPrepassFinal, kPassShadowCaster, kPassShadowCollector, kPassDeferred, kPassMeta,
    kPassTypeCount,
};
extern const char* const kPassLightModeTypeNames[kPassTypeCount];

// Grab passes copy the current target into temporary render textures. The copying needs the
// render manager's current camera and the texture pool, which stand above this module: the
// camera module installs these hooks when the render manager starts. Without them a grab pass
// sets nothing. Main thread.
struct GrabPassHooks
{
    // Grabs (or reuses this frame's named copy) and publishes the texture in the context under
    // `grabName`, or "_GrabTexture" when the name is -1.
    void (*apply)(FastPropertyName grabName, ShaderPassContext& context) = nullptr;
    // Forgets the frame's grab textures; `release` gives them back to the texture pool first.
    void (*clearFrameState)(bool release) = nullptr;
};
// Replaces the hooks (null restores the empty set).
void SetGrabPassHooks(const GrabPassHooks* hooks);
const GrabPassHooks& GetGrabPassHooks();
// Releases every grab texture of the frame to the texture pool and forgets them; the render
// loop calls it when it ends.
void ClearGrabPassFrameState();

// The sorted ids of the properties a pass reads.
class PassPropertyNames : public PropertyNamesSet
{
public:
    void Insert(int name) override;
    const std::vector<int>& GetNames() const { return m_Names; }

private:
    std::vector<int> m_Names;
};

// One pass of a subshader. Shared between subshaders (fallback copies, UsePass) through a plain
// reference count: created and released on the thread that loads and draws shaders.
class Pass
{
public:
    enum PassType { kPassNormal = 0, kPassUse = 1, kPassGrab = 2 };

    explicit Pass(PassType type);
    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    void SetupPassOptions();
    bool IsPassSupported() const;
    // Normal passes: the chosen vertex sub-program's channel assignments; others: null. A grab
    // pass publishes its texture in the context's global sheet.
    const ChannelAssigns* ApplyPass(uint32_t stateKey, const ShaderPropertySheet* material, ShaderPassContext& context, const void* shader, int subShaderIndex);
    // Forgets the frame's grab textures without releasing them: every temporary render texture
    // has been destroyed already.
    static void DidClearAllTempRenderTextures();

    // What this pass would hand the device for these keywords and sheets: its identity, the
    // keywords and every chosen variant's parameter values. Compared within one run only (the
    // identity is the pass's address, 8 bytes here).
    uint32_t ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* material, const ShaderPropertySheet* global);

    ShaderState& GetState() { return m_State; }
    const ShaderState& GetState() const { return m_State; }
    const DerudStr& GetName() const { return m_Name; }
    void SetName(const DerudStr& name) { m_Name = name; }
    PassType GetPassType() const { return m_Type; }
    TagMap& GetTags() { return m_Tags; }
    const TagMap& GetTags() const { return m_Tags; }
    int GetLightMode() const { return m_State.m_LightMode; }
    bool GetSoftVegetation() const { return m_SoftVegetation; }
    // The render options (kRenderOption* bits) the pass draws only with: its "RequireOptions" tag.
    uint32_t GetRequiredOptions() const { return m_SoftVegetation ? kRenderOptionSoftVegetation : 0u; }
    FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }
    void SetGrabTextureName(FastPropertyName name) { m_GrabTextureName = name; }
    PassPropertyNames& GetPropertyNames() { return m_PropertyNames; }

private:
    ~Pass() = default;

    ShaderState m_State;
    DerudStr m_Name;
    PassType m_Type;
    int m_RefCount = 1;
    bool m_SoftVegetation = false;
    TagMap m_Tags;
    FastPropertyName m_GrabTextureName;
    PassPropertyNames m_PropertyNames;
};
} // namespace DuvoraDod
