/*
 * Keeps a sorted set of variants for each shader and builds their GPU programs early by applying
 * the matching pass and drawing a degenerate triangle. Changing a set clears the warmed-up flag;
 * WarmupShaders sets it, opens a frame if none is open, fills one dummy vertex chunk and lets
 * WarmupShadersImpl choose the passes to draw. WarmupAllShaders ignores the collections and goes
 * through the loaded shaders' own sub-programs. Both select a variant through the keywords in
 * g_SharedPassContext, which they save and put back. At start-up a player step warms the
 * collections that the graphics settings list.
 */
#include "Runtime/Shaders/Variants/ShaderVariantCollection.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderPassContext.h"

const char* const kShaderWarmupMessageFormat = "Shader warmup: %i shaders %i combinations %.3fs\n";

namespace
{
// VERTEX, NORMAL, COLOR, TEXCOORD, TEXCOORD1 and TANGENT: 60 bytes a vertex.
constexpr uint32_t kWarmupChannelMask = 0x9F;
// Has to agree with the default vertex format for the mask above, because the draw reads the chunk
// through that format's declaration.
constexpr uint32_t kWarmupVertexSize = 60;
constexpr uint32_t kWarmupVertexCount = 3;
}

// Gives the strict order that the binary searches rely on. Keyword 100 is bit 4 of word 3 (3 * 32
// + 4), so a set holding it sorts after one holding only keyword 0, while pass type 1 comes before
// pass type 2 whatever the keywords are.
bool ShaderVariantCollection::VariantInfo::operator<(const VariantInfo& o) const
{
    if (passType != o.passType)
        return passType < o.passType;
    for (int w = 3; w >= 0; --w)
        if (keywords.m_Bits[w] != o.keywords.m_Bits[w])
            return keywords.m_Bits[w] < o.keywords.m_Bits[w];
    return false;
}

ShaderVariantCollection::ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ShaderVariantCollection::~ShaderVariantCollection() = default;

void ShaderVariantCollection::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

namespace
{
// The cast folds two checks into one: -1 becomes 4294967295, which is above 11 and is refused like
// 12.
bool ValidArguments(Shader* shader, int passType)
{
    return shader != nullptr && static_cast<uint32_t>(passType) <= ShaderVariantCollection::kMaxPassType;
}
}

// Returns true only when the variant was new. Inserting at the lower bound keeps the set sorted
// without sorting it again.
bool ShaderVariantCollection::AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    if (!ValidArguments(shader, passType))
        return false;
    // The subscript creates a missing entry, which is why the arguments are checked first: a
    // refused call must not leave an empty entry behind.
    VariantSet& set = m_Shaders[PPtr<Shader>(shader)].variants;
    const VariantInfo info{keywords, passType};
    auto it = std::lower_bound(set.begin(), set.end(), info);
    if (it != set.end() && *it == info)
        return false;
    set.insert(it, info);
    // The flag covers the whole collection, so the next warm-up draws the older variants again as
    // well as the new one.
    m_IsWarmedUp = false;
    return true;
}

bool ShaderVariantCollection::RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    if (!ValidArguments(shader, passType))
        return false;
    // Uses find and not the subscript, so asking to remove from an unknown shader does not add
    // that shader.
    auto entry = m_Shaders.find(PPtr<Shader>(shader));
    if (entry == m_Shaders.end())
        return false;
    VariantSet& set = entry->second.variants;
    const VariantInfo info{keywords, passType};
    auto it = std::lower_bound(set.begin(), set.end(), info);
    if (it == set.end() || !(*it == info))
        return false;
    set.erase(it);  // the shader's entry stays, even when empty
    m_IsWarmedUp = false;
    return true;
}

bool ShaderVariantCollection::ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const
{
    if (!ValidArguments(shader, passType))
        return false;
    auto entry = m_Shaders.find(PPtr<Shader>(shader));
    if (entry == m_Shaders.end())
        return false;
    const VariantSet& set = entry->second.variants;
    const VariantInfo info{keywords, passType};
    return std::binary_search(set.begin(), set.end(), info);
}

bool ShaderVariantCollection::AddVariant(Shader* shader, int passType, ScriptingArray* names)
{
    return AddVariant(shader, passType, ScriptingKeywordNamesToMask(names));
}
bool ShaderVariantCollection::RemoveVariant(Shader* shader, int passType, ScriptingArray* names)
{
    return RemoveVariant(shader, passType, ScriptingKeywordNamesToMask(names));
}
// Even this query registers names that were not known before, because the conversion to a mask
// creates each keyword.
bool ShaderVariantCollection::ContainsVariant(Shader* shader, int passType, ScriptingArray* names) const
{
    return ContainsVariant(shader, passType, ScriptingKeywordNamesToMask(names));
}

// Drops the shader entries too, unlike RemoveVariant, and clears the flag even if the collection
// was already empty.
void ShaderVariantCollection::ClearVariants()
{
    m_Shaders.clear();
    m_IsWarmedUp = false;
}

int ShaderVariantCollection::GetVariantCount() const
{
    size_t count = 0;
    for (const auto& entry : m_Shaders)
        count += entry.second.variants.size();
    return static_cast<int>(count);
}

ShaderKeywordSet KeywordNamesToMask(const std::vector<std::string>& names)
{
    ShaderKeywordSet set;
    for (const std::string& name : names)
    {
        // For " \tWARM_TRIM\t " the first kept index is 2 and the last is 10, so nine characters
        // go to the keyword registry.
        const size_t first = name.find_first_not_of(" \t");
        // A name made only of blanks has no first character to keep; it is skipped so that no
        // blank keyword gets registered.
        if (first == std::string::npos)
            continue;
        const size_t last = name.find_last_not_of(" \t");
        set.Enable(keywords::Create(name.substr(first, last - first + 1).c_str()));
    }
    return set;
}

ShaderKeywordSet ScriptingKeywordNamesToMask(ScriptingArray* names)
{
    std::vector<std::string> texts;
    const uintptr_t count = scripting_array_length_safe(names);
    for (uintptr_t i = 0; i < count; ++i)
    {
        ScriptingObject* element = scripting_array_get_ref(names, i);
        // Null elements are dropped here, before they would be read as strings.
        if (element != nullptr)
            texts.push_back(scripting_cpp_string_for(reinterpret_cast<ScriptingString*>(element)));
    }
    return KeywordNamesToMask(texts);
}

// ---- warming up ----

DynamicVBO* GetDummyVBOChunk(DynamicVBOChunkHandle* handle)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // The null renderer has nothing to build, so callers get null and skip their draws.
    if (device == nullptr || device->GetRenderer() == kGfxRendererNull)
        return nullptr;
    DynamicVBO& vbo = device->GetDynamicVBO();
    if (!vbo.GetChunk(kWarmupVertexSize, kWarmupVertexCount, 0, kPrimitiveTriangleStrip, handle) || !handle->vbPtr)
        return nullptr;
    // 180 zero bytes put the three vertices at one point, so the strip has no area. The fill must
    // come before ReleaseChunk, which hands the memory back; after that the one chunk serves each
    // draw of the warm-up.
    std::memset(handle->vbPtr, 0, kWarmupVertexSize * kWarmupVertexCount);
    vbo.ReleaseChunk(*handle, kWarmupVertexCount, 0);
    return &vbo;
}

namespace
{
void DrawDummyChunk(DynamicVBO& vbo, const DynamicVBOChunkHandle& handle, const ChannelAssigns* channels)
{
    // Without channel assignments from the applied pass there is no vertex layout to draw with, so
    // the variant is passed over.
    if (!channels)
        return;
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kWarmupChannelMask);
    // Fetched for each draw because the declaration depends on the source map of the pass just
    // applied.
    vbo.DrawChunk(handle, *channels, kWarmupChannelMask, format->GetVertexDeclaration(channels->GetSourceMap(), nullptr));
}

const ChannelAssigns* ApplyPassForWarmup(Shader* shader, int subShaderIndex, DuvoraDod::Pass* pass)
{
    const DuvoraDod::IntShader* parsed = shader->GetShaderLabShader();
    // No material is involved here, so the shader's own default properties supply the values the
    // pass needs.
    return pass->ApplyPass(0, parsed ? parsed->m_DefaultProperties : nullptr, *g_SharedPassContext, shader, subShaderIndex);
}

// Begins a frame when none is open; false (the frame ended again) when the device cannot draw.
bool BeginWarmupFrame(GfxDevice& device, bool& begun)
{
    // Tells the caller whether it owns the frame: only when this ends up true may it call EndFrame
    // after its draws.
    begun = false;
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        begun = true;
    }
    if (!device.IsValidState())
    {
        device.EndFrame();
        begun = false;
        return false;
    }
    return true;
}
}

// The keywords go in before the pass is applied, since applying it picks the sub-programs by them.
// `userData` is the dummy chunk's handle; without it or the VBO the pass is applied but nothing is
// drawn. The keywords are not put back here, which is left to WarmupShaders.
void ShaderWarmupFuncImpl(Shader* shader, int subShaderIndex, DuvoraDod::Pass* pass, const ShaderKeywordSet& keywords, DynamicVBO* vbo,
                          void* userData)
{
    g_SharedPassContext->keywords = keywords;
    const ChannelAssigns* channels = ApplyPassForWarmup(shader, subShaderIndex, pass);
    if (vbo && userData)
        DrawDummyChunk(*vbo, *static_cast<const DynamicVBOChunkHandle*>(userData), channels);
}

void ShaderVariantCollection::WarmupShaders()
{
    if (m_IsWarmedUp)
        return;
    // Set ahead of the early exits, so an abandoned attempt is not repeated until the collection
    // changes.
    m_IsWarmedUp = true;  // also when the warm-up is abandoned below
    if (m_Shaders.empty() || GetUncheckedGfxDevice() == nullptr)  // batch mode has no device at all
        return;
    GfxDevice& device = GetGfxDevice();
    bool begun = false;
    if (!BeginWarmupFrame(device, begun))
        return;
    DynamicVBOChunkHandle handle;
    if (DynamicVBO* vbo = GetDummyVBOChunk(&handle))
    {
        // Restores the device's matrices when the block ends, which is before the frame is closed.
        DeviceMVPMatricesState matrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        const ShaderKeywordSet saved = g_SharedPassContext->keywords;
        WarmupShadersImpl(&ShaderWarmupFuncImpl, vbo, &handle);
        g_SharedPassContext->keywords = saved;
    }
    if (begun)
        device.EndFrame();
}

// For each variant, looks for the first sub-shader within the level of detail that has a pass of
// the variant's type, and passes that one to the callback. It neither reads nor sets the warmed-up
// flag, and leaves frame, matrices and keywords to the caller.
void ShaderVariantCollection::WarmupShadersImpl(WarmupFunction function, DynamicVBO* vbo, void* userData)
{
    for (auto& entry : m_Shaders)
    {
        Shader* shader = entry.first;
        // The key turns into null when its shader no longer exists, and a shader that failed to
        // parse has no parsed form; both are skipped, as are entries emptied by RemoveVariant.
        if (!shader || !shader->GetShaderLabShader() || entry.second.variants.empty())
            continue;
        DuvoraDod::IntShader& parsed = *shader->GetShaderLabShader();
        for (const VariantInfo& variant : entry.second.variants)
        {
            // AddVariant refuses such types, but a set read from stored data has not gone through
            // it.
            if (static_cast<uint32_t>(variant.passType) > kMaxPassType)
                continue;
            const int maxLOD = Shader::GetGlobalMaximumShaderLOD();
            for (int s = 0; s < parsed.GetSubShaderCount(); ++s)
            {
                DuvoraDod::SubShader& sub = parsed.GetSubShader(s);
                // With a limit of 200, a sub-shader of LOD 500 is passed over and the search goes
                // on to the next one.
                if (sub.m_LOD > maxLOD || sub.GetPassCount() == 0)
                    continue;
                DuvoraDod::Pass* match = nullptr;
                for (int p = 0; p < sub.GetPassCount() && !match; ++p)
                    if (sub.GetPass(p).GetLightMode() == variant.passType)
                        match = &sub.GetPass(p);
                if (!match)
                    continue;
                // The first sub-shader with such a pass decides; use and grab passes are not warmed.
                if (match->GetPassType() == DuvoraDod::Pass::kPassNormal)
                    function(shader, s, match, variant.keywords, vbo, userData);
                break;
            }
        }
    }
}

// Unlike the collection's warm-up, this ignores the level of detail and the light modes and covers
// the normal passes of each sub-shader.
void WarmupAllShaders()
{
    if (GetUncheckedGfxDevice() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    bool begun = false;
    if (!BeginWarmupFrame(device, begun))
        return;
    const double start = GetTimeSinceStartup();
    DynamicVBOChunkHandle handle;
    DynamicVBO* vbo = GetDummyVBOChunk(&handle);
    if (!vbo)
    {
        if (begun)
            device.EndFrame();
        return;
    }
    {
        DeviceMVPMatricesState matrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        // Compared by address: a pass borrowed by another shader is the same object, so it is
        // drawn and counted once.
        std::set<const void*> passesSeen, programsSeen;
        dynamic_array<Object*> shaders(kMemTempAlloc);
        Object::FindObjectsOfType(Shader::GetClassIDStatic(), shaders);
        int shaderCount = 0, combinations = 0;
        for (Object* object : shaders)
        {
            Shader* shader = static_cast<Shader*>(object);
            DuvoraDod::IntShader* parsed = shader->GetShaderLabShader();
            if (!parsed)
                continue;
            const ShaderKeywordSet saved = g_SharedPassContext->keywords;
            ++shaderCount;
            for (int s = 0; s < parsed->GetSubShaderCount(); ++s)
            {
                DuvoraDod::SubShader& sub = parsed->GetSubShader(s);
                for (int p = 0; p < sub.GetPassCount(); ++p)
                {
                    DuvoraDod::Pass& pass = sub.GetPass(p);
                    // The insertion runs only for normal passes, and its second result is false
                    // when the pass was met before.
                    if (pass.GetPassType() != DuvoraDod::Pass::kPassNormal || !passesSeen.insert(&pass).second)
                        continue;
                    DuvoraDod::Program* vp = pass.GetState().GetProgram(kShaderVertex);
                    DuvoraDod::Program* fp = pass.GetState().GetProgram(kShaderFragment);
                    DuvoraDod::Program* program = nullptr;
                    // The program with more sub-programs supplies the keyword sets; with equal
                    // counts it is the fragment program.
                    if (vp && fp)
                        program = vp->GetSubProgramCount() > fp->GetSubProgramCount() ? vp : fp;
                    else
                        program = vp ? vp : fp;
                    // A pass with no programs has nothing to build but still counts as one
                    // combination.
                    if (!program)
                    {
                        ++combinations;
                        continue;
                    }
                    if (program->GetSubProgramCount() == 0 || !programsSeen.insert(program).second)
                        continue;
                    for (int i = 0; i < program->GetSubProgramCount(); ++i)
                    {
                        // Using the sub-program's own keywords makes the pass select it when
                        // applied.
                        g_SharedPassContext->keywords = program->GetSubProgram(i).GetKeywords();
                        DrawDummyChunk(*vbo, handle, ApplyPassForWarmup(shader, s, &pass));
                    }
                    // Counts sub-programs, not draws, so one whose pass gave no channels is still
                    // included.
                    combinations += program->GetSubProgramCount();
                }
            }
            g_SharedPassContext->keywords = saved;
        }
        printf_console(kShaderWarmupMessageFormat, shaderCount, combinations, GetTimeSinceStartup() - start);
    }
    if (begun)
        device.EndFrame();
}

// ---- start-up ----

namespace
{
// The settings list may hold objects of other types; the cast yields null for them and they are
// skipped.
void WarmupPreloadedCollection(Object& object)
{
    if (ShaderVariantCollection* collection = dynamic_pptr_cast<ShaderVariantCollection>(&object))
        collection->WarmupShaders();
}

void WarmupPreloadedShaders()
{
    // By the object's own type, not its class id: a stand-in may hold the slot under that id.
    if (auto* settings = dynamic_cast<GraphicsSettings*>(GetManagerPtrFromContext(ManagerContext::kGraphicsSettings)))
        settings->WarmupPreloadedShaders();
}

// Installs the callback during static initialization, so it is in place before the start-up step
// runs.
struct InstallWarmup
{
    InstallWarmup() { SetGraphicsSettingsWarmupFunction(&WarmupPreloadedCollection); }
} s_InstallWarmup;
// The step is looked up by this exact text, so the name must not change on its own.
PlayerStepProvider s_WarmupStep("GraphicsSettings::WarmupPreloadedShaders", &WarmupPreloadedShaders);
}

IMPLEMENT_CLASS(ShaderVariantCollection)
IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)
