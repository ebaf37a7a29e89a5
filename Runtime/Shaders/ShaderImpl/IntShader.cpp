/*
 * Turns a shader's sub-shaders into the choices made at run time: ResolveFallback appends another
 * shader's sub-shaders, LinkShader drops unsupported passes and sub-shaders, and PostLoad picks a
 * sub-shader for each render path within the LOD limit. Passes are reference counted and each
 * sub-shader holds one reference per pass, so a fallback's passes are shared, not duplicated.
 * Order in m_SubShaders is preference: the earlier one wins. PostLoad stores its choices as
 * indices into that list, so it has to run again whenever the list changes.
 */
#include "Runtime/Shaders/ShaderImpl/IntShader.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

namespace DuvoraDod
{
// Indexed by a pass's light mode. IsSubShaderSupported also uses the values to index an array of
// six, so a value above 5 needs that array enlarged.
const int kPassLightModeToRenderPath[kPassTypeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};

namespace
{
IntShader::ShaderLookupFunction s_Lookup = nullptr;

struct QueueName
{
    const char* name;
    int value;
};
// Upper case, because the text is upper-cased before comparing. No name is the start of another,
// so the order of the entries does not matter.
const QueueName kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};

bool TagIs(const TagMap& tags, int key, int value)
{
    TagMap::const_iterator it = tags.find(key);
    return it != tags.end() && it->second == value;
}

// Leaves the queue as it was when the tag is missing or unreadable, so callers store their default
// first: -1 for a sub-shader, 2000 for the shader.
void ParseQueueTag(const TagMap& tags, int& queue)
{
    TagMap::const_iterator it = tags.find(shadertag::kQueue);
    if (it == tags.end())
        return;
    const char* text = shadertag::GetShaderTagName(it->second);
    if (!ParseQueueAndOffset(text, queue))
        ErrorString(std::string("Undefined Queue: '") + text + "'");
}
} // namespace

// Accepts a queue name in any letter case, alone or followed by a signed offset: "Transparent"
// gives 3000, "Geometry-10" gives 1990. On failure, which includes null text, it returns false and
// leaves the output untouched.
bool ParseQueueAndOffset(const char* text, int& out)
{
    std::string upper = ToUpper(std::string(text != nullptr ? text : ""));
    for (const QueueName& q : kQueues)
    {
        size_t n = std::strlen(q.name);
        if (upper.compare(0, n, q.name) != 0)
            continue;
        if (upper.size() == n)
        {
            out = q.value;
            return true;
        }
        const char* rest = upper.c_str() + n;
        char* end = nullptr;
        long offset = std::strtol(rest, &end, 10);
        // strtol leaves end at the start when it finds no number, so "Geometry+x" is rejected.
        // Text after a valid number is ignored.
        if (end != rest)
        {
            out = q.value + (int)offset;
            return true;
        }
    }
    return false;
}

SubShader::~SubShader()
{
    for (size_t i = 0; i < m_Passes.size(); ++i)
        m_Passes[i]->Release();
}

// The copy takes its own reference to each pass, so removing a pass from it leaves the source's
// list intact. Render path bits and queue are not copied; PostLoad works them out again.
SubShader* SubShader::CreateFromSubShader(const SubShader& other)
{
    SubShader* copy = DERUD_NEW(SubShader, kMemShader)();
    for (size_t i = 0; i < other.m_Passes.size(); ++i)
    {
        other.m_Passes[i]->Retain();
        copy->m_Passes.push_back(other.m_Passes[i]);
    }
    copy->m_Tags = other.m_Tags;
    copy->m_LOD = other.m_LOD;
    copy->m_CastsShadows = other.m_CastsShadows;
    copy->m_ShadowCasterPass = other.m_ShadowCasterPass;
    return copy;
}

// Takes over the caller's reference without retaining; the destructor or RemovePass releases it.
void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
}

// Appends every match, with a reference added for each that the caller has to release.
void SubShader::FindNamedPasses(const DerudStr& name, std::vector<Pass*>& out) const
{
    for (size_t i = 0; i < m_Passes.size(); ++i)
        if (m_Passes[i]->GetName() == name)
        {
            m_Passes[i]->Retain();
            out.push_back(m_Passes[i]);
        }
}

int SubShader::FindShadowCasterPass() const
{
    int caster = shadertag::GetShaderTagID("SHADOWCASTER");
    for (size_t i = 0; i < m_Passes.size(); ++i)
        if (TagIs(m_Passes[i]->GetTags(), shadertag::kLightMode, caster))
            return (int)i;
    return -1;
}

// Derives the render path bits, shadow pass and queue from the passes and tags.
// IntShader::PostLoad calls this first, because its choice of sub-shaders reads the bits.
void SubShader::PostLoad()
{
    m_RenderPathBits = 0;
    m_HasLitPasses = false;
    m_FullForwardShadows = false;
    bool hasAlways = false;
    for (size_t i = 0; i < m_Passes.size(); ++i)
    {
        int t = m_Passes[i]->GetLightMode();
        switch (t)
        {
        case kPassVertex: case kPassVertexLM: case kPassVertexLMRGBM: case kPassForwardBase: case kPassForwardAdd:
        case kPassPrepassBase: case kPassPrepassFinal: case kPassDeferred:
            m_RenderPathBits |= 1 << kPassLightModeToRenderPath[t];
            break;
        default:
            break;
        }
        if ((m_RenderPathBits & ((1 << 0) | (1 << 2) | (1 << 3))) != 0)
            m_HasLitPasses = true;
        if (t == kPassAlways)
            hasAlways = true;
        if (t == kPassForwardAdd)
        {
            m_HasForwardAddPass = true;
            if (m_Passes[i]->GetState().GetSupportsFullForwardShadows() || m_Passes[i]->GetTags().count(shadertag::kShadowSupport) != 0)
                m_FullForwardShadows = true;
        }
    }
    // With no path-specific pass, an Always pass makes the sub-shader available to slots 0 and 2
    // (bits 1 | 4 = 5). This comes after the loop, so it does not mark the sub-shader as having
    // lit passes.
    if (m_RenderPathBits == 0 && hasAlways)
        m_RenderPathBits = (1 << 0) | (1 << 2);
    m_ShadowCasterPass = FindShadowCasterPass();
    if (TagIs(m_Tags, shadertag::kForceNoShadowCasting, shadertag::kTrue))
        m_CastsShadows = false;
    // -1 means no queue of its own; GetRenderQueue then answers with the shader's.
    m_RenderQueue = -1;
    ParseQueueTag(m_Tags, m_RenderQueue);
}

void SubShader::RemovePass(int index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + index);
}

// Removes unsupported passes as it checks, so it changes the sub-shader. After a false result the
// sub-shader may be only partly stripped, and RemoveUnsupportedSubShaders deletes it.
bool SubShader::IsSubShaderSupported()
{
    bool removedSlots[6] = {};
    bool removed = false;
    if (!m_Passes.empty())
    {
        for (size_t i = 0; i < m_Passes.size();)
        {
            Pass& pass = *m_Passes[i];
            pass.SetupPassOptions();
            if (pass.IsPassSupported())
            {
                ++i;
                continue;
            }
            TagMap::const_iterator it = pass.GetTags().find(shadertag::kLightMode);
            // An unsupported pass with no light mode, or with one of the vertex modes, rules out
            // the whole sub-shader; other light modes cost only the passes of their slot.
            if (it == pass.GetTags().end() || it->second == shadertag::kVertex || it->second == shadertag::kVertexLM || it->second == shadertag::kVertexLMRGBM)
                return false;
            // Read the light mode before RemovePass, which may drop the last reference to the
            // pass. The index then stays put, since the next pass has moved into its place.
            removedSlots[kPassLightModeToRenderPath[pass.GetLightMode()]] = true;
            removed = true;
            RemovePass((int)i);
        }
        if (removed)
        {
            // Also drops the supported passes that share a slot with a removed one, so no slot
            // keeps just part of its passes. Light modes 4 and 5, for example, both map to slot 2
            // and go together.
            for (size_t i = 0; i < m_Passes.size();)
            {
                if (removedSlots[kPassLightModeToRenderPath[m_Passes[i]->GetLightMode()]])
                    RemovePass((int)i);
                else
                    ++i;
            }
            // Removals shift the later passes, so the stored index has to be looked up again.
            if (m_ShadowCasterPass != -1)
                m_ShadowCasterPass = FindShadowCasterPass();
        }
    }
    if (!m_Passes.empty())
        return true;
    printf_console("WARNING: Shader Unsupported: '%s' - All passes removed\n", g_LastParsedShaderName().c_str());
    return false;
}

IntShader::IntShader() : m_PropsAffectingStateBlocks(kMemDynamicArray)
{
    for (int i = 0; i < kRenderPathSlotCount; ++i)
        m_SubShaderForPath[i] = -1;
}

IntShader::~IntShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release(kMemShader);
    for (SubShader* sub : m_SubShaders)
        DERUD_DELETE(sub, kMemShader);
}

void DestroyIntShader(IntShader* shader)
{
    DERUD_DELETE(shader, kMemShader);
}

void IntShader::SetShaderLookupFunction(ShaderLookupFunction function)
{
    s_Lookup = function;
}

// The flag tells an unknown name from a known one that has no usable form, as both return null.
// Without an installed lookup nothing is found.
IntShader* IntShader::FindShader(const std::string& name, bool* found)
{
    bool exists = false;
    IntShader* form = s_Lookup != nullptr ? s_Lookup(name, exists) : nullptr;
    if (found != nullptr)
        *found = exists;
    return form;
}

void IntShader::PostLoad()
{
    m_HasLitPasses = false;
    for (SubShader* sub : m_SubShaders)
    {
        sub->PostLoad();
        m_HasLitPasses = m_HasLitPasses || sub->m_HasLitPasses;
    }
    // The shader's own limit replaces the global one unless it is -1.
    int limit = m_MaximumLOD != -1 ? m_MaximumLOD : g_GlobalMaximumShaderLOD;
    m_ActiveSubShader = -1;
    for (int slot = 0; slot < kRenderPathSlotCount; ++slot)
    {
        m_SubShaderForPath[slot] = -1;
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
        {
            const SubShader& sub = *m_SubShaders[i];
            if (sub.GetPassCount() == 0 || sub.m_LOD > limit)
                continue;
            // Set while slot 0 is scanned, to the first sub-shader that has passes and fits the
            // limit, whichever paths it supports.
            if (m_ActiveSubShader == -1)
                m_ActiveSubShader = (int)i;
            if ((sub.m_RenderPathBits & (1 << slot)) != 0)
            {
                m_SubShaderForPath[slot] = (int)i;
                break;
            }
        }
    }
    for (int slot = 0; slot < kRenderPathSlotCount; ++slot)
    {
        // A slot is given up when a lower slot uses an earlier sub-shader, so a higher path never
        // overrides the author's order: with slot 0 on sub-shader 0 and slot 2 on sub-shader 1,
        // slot 2 is cleared. Slot 1 is never cleared itself but still counts as a lower slot.
        if (slot == 1 || m_SubShaderForPath[slot] == -1)
            continue;
        for (int lower = 0; lower < slot; ++lower)
            if (m_SubShaderForPath[lower] != -1 && m_SubShaderForPath[lower] < m_SubShaderForPath[slot])
            {
                m_SubShaderForPath[slot] = -1;
                break;
            }
    }
    // If nothing fits the limit, the first sub-shader still supplies the tags below; the list may
    // be empty, hence the check before it is indexed.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;
    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    m_DisableBatching = 0;
    if (m_SubShaders.empty())
        return;
    static int disableBatching = shadertag::GetShaderTagID("DisableBatching");
    static int lodFading = shadertag::GetShaderTagID("LodFading");
    const TagMap& tags = m_SubShaders[m_ActiveSubShader]->GetTags();
    ParseQueueTag(tags, m_RenderQueue);
    m_IgnoreProjector = TagIs(tags, shadertag::kIgnoreProjector, shadertag::kTrue);
    if (TagIs(tags, disableBatching, shadertag::kTrue))
        m_DisableBatching = 1;
    else if (TagIs(tags, disableBatching, lodFading))
        m_DisableBatching = 2;
}

// The limit decides which sub-shaders are eligible, so a change repeats the whole selection. An
// equal value does nothing, even if the global limit has changed meanwhile.
void IntShader::SetMaximumShaderLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    PostLoad();
}

// Looks in the active sub-shader only, or else returns the first match in list order; -1 means not
// found. The upper bound matters because the active index is 0 even for an empty list.
int IntShader::GetTag(int tag, bool activeOnly) const
{
    if (activeOnly)
    {
        if (m_ActiveSubShader < 0 || m_ActiveSubShader >= (int)m_SubShaders.size())
            return -1;
        TagMap::const_iterator it = m_SubShaders[m_ActiveSubShader]->GetTags().find(tag);
        return it != m_SubShaders[m_ActiveSubShader]->GetTags().end() ? it->second : -1;
    }
    for (const SubShader* sub : m_SubShaders)
    {
        TagMap::const_iterator it = sub->GetTags().find(tag);
        if (it != sub->GetTags().end())
            return it->second;
    }
    return -1;
}

const std::string* IntShader::GetDependency(const std::string& name) const
{
    for (const auto& dependency : m_Dependencies)
        if (dependency.first == name)
            return &dependency.second;
    return nullptr;
}

int IntShader::GetRenderQueue(int subShaderIndex) const
{
    if (subShaderIndex >= 0 && subShaderIndex < (int)m_SubShaders.size() && m_SubShaders[subShaderIndex]->m_RenderQueue != -1)
        return m_SubShaders[subShaderIndex]->m_RenderQueue;
    return m_RenderQueue;
}

// The label is passed to the sheet, but the object itself is allocated under kMemShader and has to
// be released with that.
ShaderPropertySheet* IntShader::CreatePropertySheet(MemLabelIdentifier label) const
{
    if (m_DefaultProperties == nullptr)
        return DERUD_NEW(ShaderPropertySheet, kMemShader)(label);
    return DERUD_NEW(ShaderPropertySheet, kMemShader)(label, *m_DefaultProperties);
}

// Appends copies behind the shader's own sub-shaders, which therefore keep precedence. A fallback
// that cannot be used is only logged, and the list stays as it was.
void IntShader::ResolveFallback()
{
    if (m_FallbackName.empty())
        return;
    bool found = false;
    IntShader* fallback = FindShader(m_FallbackName, &found);
    if (!found)
    {
        printf_console("Shader '%s': fallback shader '%s' not found\n", g_LastParsedShaderName().c_str(), m_FallbackName.c_str());
        return;
    }
    if (fallback == nullptr)
    {
        printf_console("Shader '%s': failed to set fallback shader '%s'\n", g_LastParsedShaderName().c_str(), m_FallbackName.c_str());
        return;
    }
    for (SubShader* sub : fallback->m_SubShaders)
        m_SubShaders.push_back(SubShader::CreateFromSubShader(*sub));
}

// Dependencies are only checked for existence, and a missing one is logged without stopping the
// link. Unsupported passes are removed before the state properties are collected, so they
// contribute none.
void IntShader::LinkShader()
{
    for (const auto& dependency : m_Dependencies)
    {
        bool found = false;
        FindShader(dependency.second, &found);
        if (!found)
            printf_console("Shader '%s': dependency '%s' shader '%s' not found\n", g_LastParsedShaderName().c_str(), dependency.first.c_str(), dependency.second.c_str());
    }
    RemoveUnsupportedSubShaders();
    ShaderPropertySheet empty(kMemShader);
    for (SubShader* sub : m_SubShaders)
        for (int p = 0; p < sub->GetPassCount(); ++p)
            sub->GetPass(p).GetState().FindPropsAffectingStateBlocks(m_DefaultProperties != nullptr ? *m_DefaultProperties : empty, m_PropsAffectingStateBlocks);
}

void IntShader::RemoveUnsupportedSubShaders()
{
    // Runs backwards so that erasing an entry does not move those still to be checked.
    for (int i = (int)m_SubShaders.size() - 1; i >= 0; --i)
    {
        if (m_SubShaders[i]->IsSubShaderSupported())
            continue;
        DERUD_DELETE(m_SubShaders[i], kMemShader);
        m_SubShaders.erase(m_SubShaders.begin() + i);
    }
}

void IntShader::CreateStateBlocksForKey(uint32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    for (SubShader* sub : m_SubShaders)
        for (int p = 0; p < sub->GetPassCount(); ++p)
            sub->GetPass(p).GetState().BuildDeviceStates(key, material, global);
}
} // namespace DuvoraDod
