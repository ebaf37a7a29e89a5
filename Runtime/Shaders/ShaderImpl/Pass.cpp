/*
 * Gives a pass its light mode from its tags, tells whether it can run on this device, applies it
 * and hashes what it would apply. The pass type steers both the support check and the apply:
 * normal passes work through their shader state, grab passes draw through one shared hook table
 * that starts out empty, and use passes are never supported and apply nothing. SetupPassOptions
 * reads the tags, so it has to run after they are filled in and before the light mode is read.
 */
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <algorithm>
#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/MurmurHash2A.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Utilities/Word.h"

namespace DuvoraDod
{
// A name's position is its light mode value, so the order must follow ShaderPassType: "FORWARDADD"
// is entry 5, the value of kPassForwardAdd.
const char* const kPassLightModeTypeNames[kPassTypeCount] = {
    "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD",
    "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META",
};

void PassPropertyNames::Insert(int name)
{
    if (name == -1 || (static_cast<uint32_t>(name) & FastPropertyName::kBuiltinMask) != 0)
        return;
    // The binary search keeps the list sorted and free of duplicates: inserting 5 into 3, 9 gives
    // 3, 5, 9, and a second 5 finds itself and changes nothing.
    std::vector<int>::iterator it = std::lower_bound(m_Names.begin(), m_Names.end(), name);
    if (it == m_Names.end() || *it != name)
        m_Names.insert(it, name);
}

Pass::Pass(PassType type) : m_Type(type)
{
}

void Pass::Release()
{
    if (--m_RefCount == 0)
    {
        // The count starts at 1 for the creator, so a pass nobody retained ends at its first
        // Release. The destructor is run by hand because the memory goes back under kMemShader; a
        // pass has to be allocated from that label.
        this->~Pass();
        free_alloc_internal(this, kMemShader);
    }
}

void Pass::SetupPassOptions()
{
    // Both a missing tag and an unknown value, after its error, leave the pass at kPassAlways.
    int lightMode = kPassAlways;
    TagMap::const_iterator it = m_Tags.find(shadertag::kLightMode);
    if (it != m_Tags.end())
    {
        const char* value = shadertag::GetShaderTagName(it->second);
        int found = -1;
        for (int i = 0; i < kPassTypeCount && found < 0; ++i)
            if (StrICmp(value, kPassLightModeTypeNames[i]) == 0)
                found = i;
        if (found < 0)
            ErrorString(std::string("Invalid lightMode: ") + value);
        else
            lightMode = found;
    }
    m_SoftVegetation = false;
    it = m_Tags.find(shadertag::kRequireOptions);
    if (it != m_Tags.end())
        m_SoftVegetation = ToUpper(std::string(shadertag::GetShaderTagName(it->second))).find("SOFTVEGETATION") != std::string::npos;
    m_State.m_LightMode = lightMode;
}

bool Pass::IsPassSupported() const
{
    if (m_Type == kPassUse)
        return false;
    if (m_Type == kPassGrab)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.hasRenderToTexture && caps.npotRT > 0;
    }
    if (m_State.GetProgram(kShaderVertex) == nullptr)
    {
        printf_console("WARNING: Shader Unsupported: '%s' - Pass '%s' has no vertex shader\n", g_LastParsedShaderName().c_str(), m_Name.c_str());
        return false;
    }
    if (m_State.GetProgram(kShaderFragment) == nullptr)
    {
        printf_console("WARNING: Shader Unsupported: '%s' - Pass '%s' has no fragment shader\n", g_LastParsedShaderName().c_str(), m_Name.c_str());
        return false;
    }
    return m_State.IsShaderStateSupported();
}

namespace
{
GrabPassHooks gGrabPassHooks;
}

void SetGrabPassHooks(const GrabPassHooks* hooks)
{
    // The table is copied, so the caller's struct may go away after the call.
    gGrabPassHooks = hooks != nullptr ? *hooks : GrabPassHooks();
}

const GrabPassHooks& GetGrabPassHooks()
{
    return gGrabPassHooks;
}

void ClearGrabPassFrameState()
{
    if (gGrabPassHooks.clearFrameState != nullptr)
        gGrabPassHooks.clearFrameState(true);
}

void Pass::DidClearAllTempRenderTextures()
{
    if (gGrabPassHooks.clearFrameState != nullptr)
        gGrabPassHooks.clearFrameState(false);
}

const ChannelAssigns* Pass::ApplyPass(uint32_t stateKey, const ShaderPropertySheet* material, ShaderPassContext& context, const void* shader, int)
{
    if (m_Type == kPassNormal)
        return m_State.ApplyShaderState(stateKey, material, context, shader);
    if (m_Type == kPassGrab && gGrabPassHooks.apply != nullptr)
        gGrabPassHooks.apply(m_GrabTextureName, context);
    return nullptr;
}
uint32_t Pass::ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const Pass* self = this;
    buffer.insert(buffer.end(), (const uint8_t*)&self, (const uint8_t*)&self + sizeof(self));
    buffer.insert(buffer.end(), (const uint8_t*)keywords.m_Bits, (const uint8_t*)keywords.m_Bits + sizeof(keywords.m_Bits));
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        Program* program = m_State.GetProgram(stage);
        if (program == nullptr)
            continue;
        ShaderKeywordSet matched;
        ShaderSnippetResult result;
        // The lookup may compile a variant and fill the program's cache, so hashing is not a
        // read-only step.
        SubProgram* sub = program->GetMatchingSubProgram(keywords, matched, result);
        if (sub != nullptr)
            sub->GetParams().PrepareValues(material, global, buffer, buffer.size(), nullptr, nullptr);
    }
    return MurmurHash2A(buffer.data(), buffer.size(), kShaderHashSeed);
}
} // namespace DuvoraDod
