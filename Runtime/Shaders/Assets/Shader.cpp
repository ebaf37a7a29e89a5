/*
 * Turns shader text and an optional block of GPU programs into a runtime form, and lets shaders
 * that cannot run share the form of a default shader. Loading fills the text and the block and
 * marks the shader; the main thread then parses, empties the block and looks up the shadow-caster
 * pass. Failures met while drawing are only queued, and HandleShadersWithErrors later moves the
 * affected shaders to the shared form. That form is recognised by its address, so before it is
 * destroyed the shaders holding it must let go of it. Cached pass pointers lead into a form and
 * have to be cleared or searched again whenever the form changes.
 */
#include "Runtime/Shaders/Assets/Shader.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/LZ4Decompressor.h"
#include "Runtime/Utilities/Word.h"

using DuvoraDod::IntShader;

namespace
{
// Not an owning pointer: the destructor clears it when the default shader goes away.
Shader* gDefaultShader = nullptr;
// Outlives the shader it was parsed for, because ReleaseParsedShader never destroys the form
// stored here; DeleteDefaultDuvoraDodShader does.
IntShader* gDefaultDuvoraDodShader = nullptr;
PPtr<Shader> s_ClearShader;
dynamic_array<PPtr<Shader>>* s_ShadersWithErrors = nullptr;
dynamic_array<PPtr<Shader>>* s_ShadersWithUnsupportedStates = nullptr;

// Takes the pointer by reference so that the list created on first use is stored back in the
// global.
dynamic_array<PPtr<Shader>>& ErrorList(dynamic_array<PPtr<Shader>>*& list)
{
    if (list == nullptr)
        list = DERUD_NEW(dynamic_array<PPtr<Shader>>, kMemShader)(kMemShader);
    return *list;
}

// The conversion finds fallback and UsePass shaders through this module's lookup.
IntShader* LookupForParsingShader(const std::string& name, bool& exists);
void StaticInitializeShaders(void*)
{
    IntShader::SetShaderLookupFunction(&LookupForParsingShader);
}
void StaticCleanupShaders(void*)
{
    Shader::ClearErrorLists();
}
RegisterRuntimeInitializeAndCleanup s_ShaderRegistration(StaticInitializeShaders, StaticCleanupShaders, 0);

// The shader being parsed, for the lookups the conversion makes by name (fallback, UsePass,
// Dependency): they search that shader's dependency list. Nested parses save and restore it.
Shader* s_ParsingShader = nullptr;

// During a parse the search runs over the parsing shader's dependencies, otherwise over the script
// mapper if there is one. `exists` tells that the asset was found even when null is returned
// because it has no runtime form yet.
IntShader* LookupForParsingShader(const std::string& name, bool& exists)
{
    Shader* found = nullptr;
    if (s_ParsingShader != nullptr)
        found = FindDuvoraDodShader(name, s_ParsingShader->GetDependencies(), s_ParsingShader->IsBaked());
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
        found = mapper->FindShader(name);
    exists = found != nullptr;
    return found != nullptr ? found->GetShaderLabShader() : nullptr;
}

// Hands the conversion the records of the block being parsed.
class ShaderBlockSource : public DuvoraDod::GpuProgramBlobSource
{
public:
    explicit ShaderBlockSource(const Shader& shader) : m_Shader(shader) {}
    // The pointer handed out leads into the shader's own block and is good only until Parse clears
    // that block.
    bool GetBlobData(unsigned index, const unsigned char*& data, unsigned& size) const override
    {
        return m_Shader.GetBlobData(index, data, size);
    }
    int GetOwnerInstanceID() const override { return m_Shader.GetInstanceID(); }

private:
    const Shader& m_Shader;
};

// Reports the null renderer when there is no device, so that text can be parsed without one.
int CurrentRenderer()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? (int)device->GetRenderer() : (int)kGfxRendererNull;
}

PlayerStepProvider s_InitStep("DuvoraDod::InitDuvoraDod", &DuvoraDod::InitDuvoraDod);
PlayerStepProvider s_LoadStep("Shader::LoadDefaultShaders", &Shader::LoadDefaultShaders);
PlayerStepProvider s_CleanupStep("Shader::CleanupShaders", &Shader::CleanupShaders);
PlayerStepProvider s_ErrorsStep("Shader::HandleShadersWithErrors", &Shader::HandleShadersWithErrors);
} // namespace

void ConfigureShaderParserForCurrentDevice()
{
    DuvoraDod::ParserDeviceCaps& caps = DuvoraDod::GetParserDeviceCaps();
    switch (CurrentRenderer())
    {
    // The trailing space counts: "gles " is not a prefix of "gles3 ", whereas the bare "gles"
    // would be.
    case kGfxRendererOpenGLES20: caps.shaderNames = {"gles "}; break;
    case kGfxRendererOpenGLES3x: caps.shaderNames = {"gles3 "}; break;
    case kGfxRendererOpenGLCore: caps.shaderNames = {"glcore "}; break;
    case kGfxRendererMetal: caps.shaderNames = {"metal "}; break;
    // Any other renderer, the null one included, leaves all the parser's settings as they were,
    // not just the names.
    default: return;
    }
    const GraphicsCaps& device = GetGraphicsCaps();
    caps.hasNativeShadowMap = device.hasNativeShadowMap;
    caps.maxTexUnits = device.maxTexUnits;
    // The capability the cameras test before they take the deferred shading path.
    caps.hasDeferred = device.hasRenderingPath3;
}

// --- the program block ---------------------------------------------------------------------------

unsigned ShaderProgramBlock::GetEntryCount(const uint8_t* block, size_t blockSize)
{
    if (block == nullptr || blockSize < 4)
        return 0;
    uint32_t count = 0;
    // Copied bytewise because the block need not be aligned for a 32-bit read.
    std::memcpy(&count, block, 4);
    // Compared in 64 bits: 8 * count cannot wrap there.
    if (4u + 8u * (uint64_t)count > blockSize)
        return 0;
    // A count of 3 needs a table of 4 + 24 = 28 bytes, so a block of 27 bytes reports 0 entries
    // and not the two that would still fit.
    return count;
}

bool ShaderProgramBlock::GetEntry(const uint8_t* block, size_t blockSize, unsigned index, const unsigned char*& data, unsigned& size)
{
    data = nullptr;
    size = 0;
    // The count is 0 for a null, short or cut-off table, so passing this test also proves that the
    // two table words read below lie inside the block.
    if (index >= GetEntryCount(block, blockSize))
        return false;
    uint32_t offset = 0, length = 0;
    // Entry 2, for example, has its offset at byte 4 + 16 = 20 and its length at byte 24.
    std::memcpy(&offset, block + 4 + 8 * (size_t)index, 4);
    std::memcpy(&length, block + 8 + 8 * (size_t)index, 4);
    // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and pass.
    // An entry of length 0 is accepted.
    if ((uint64_t)offset + length > blockSize)
        return false;
    // Borrowed from the block, not copied; it is valid as long as the block's storage is.
    data = block + offset;
    size = length;
    return true;
}

std::vector<uint8_t> ShaderProgramBlock::Build(const std::vector<std::vector<uint8_t>>& records)
{
    // The table is reserved first and filled in as the records are appended. Two records of 5 and
    // 3 bytes give a 20-byte table with the entries (20, 5) and (28, 3), and a block of 32 bytes.
    std::vector<uint8_t> block(4 + 8 * records.size(), 0);
    const uint32_t count = (uint32_t)records.size();
    std::memcpy(block.data(), &count, 4);
    for (size_t i = 0; i < records.size(); ++i)
    {
        const uint32_t offset = (uint32_t)block.size();
        const uint32_t length = (uint32_t)records[i].size();
        // The address is taken anew for each write because appending the previous record may have
        // moved the vector's storage.
        std::memcpy(block.data() + 4 + 8 * i, &offset, 4);
        std::memcpy(block.data() + 8 + 8 * i, &length, 4);
        block.insert(block.end(), records[i].begin(), records[i].end());
        // Pads with zeros to the next multiple of 4, so 25 bytes become 28. The recorded length
        // stays the unpadded one.
        block.resize((block.size() + 3) & ~(size_t)3, 0);
    }
    return block;
}

bool ShaderProgramBlock::Decompress(const uint8_t* stored, size_t storedSize, uint32_t decodedSize, dynamic_array<uint8_t>& out)
{
    out.clear();
    // The limit is tested before anything is allocated: 10 stored bytes can give at most 255 * 10
    // + 16 = 2566, so a corrupt size cannot ask for a huge buffer.
    if (stored == nullptr || storedSize == 0 || decodedSize == 0 || decodedSize > MaxDecodedSize(storedSize))
        return false;
    // The block is compression type 3 (the HC encoder's output), read by the LZ4 block decoder;
    // it holds no state, so one on the stack serves and no allocation is made for it.
    const Lz4Decompressor decoder;
    out.set_label(kMemDynamicArray);
    out.resize_uninitialized(decodedSize);
    size_t consumed = storedSize;
    size_t produced = decodedSize;
    const bool decoded = decoder.DecompressMemory(stored, &consumed, out.data(), &produced);
    // A decode that succeeds but yields fewer bytes is refused too, since the rest of the buffer
    // was never initialised.
    if (!decoded || produced != decodedSize)
    {
        out.clear();
        return false;
    }
    return true;
}

// --- life cycle ------------------------------------------------------------------------------------

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Shader(gDefaultDuvoraDodShader), m_SubProgramBlob(kMemDynamicArray)
{
    // m_Shader has already been set by now, so it stays null for a shader built before a shared
    // form exists. The call is repeated for each such shader.
    if (gDefaultDuvoraDodShader == nullptr)
        DuvoraDod::InitDuvoraDod();
    // Choosing passes is main-thread work; a shader made on the loading thread gets it from
    // AwakeFromLoad.
    if (mode != kObjectCreateFromLoadingThread)
        PostLoad();
}

// The parsed form is not freed here: MainThreadCleanup has that task.
Shader::~Shader()
{
    if (gDefaultShader == this)
        gDefaultShader = nullptr;
}

namespace
{
Shader::RuntimeFormReleasedFunc s_RuntimeFormReleased = nullptr;
}

void Shader::SetRuntimeFormReleased(RuntimeFormReleasedFunc released)
{
    s_RuntimeFormReleased = released;
}

// Destroys a form of the shader's own and merely lets go of the shared one. Callers clear or renew
// the shadow-caster pass themselves, as it may point into the form just destroyed.
void Shader::ReleaseParsedShader()
{
    if (m_Shader != nullptr && m_Shader != gDefaultDuvoraDodShader)
    {
        // The listener is told first, while the form still exists and the shader still points to
        // it.
        if (s_RuntimeFormReleased != nullptr)
            s_RuntimeFormReleased(this);
        DuvoraDod::DestroyIntShader(m_Shader);
    }
    m_Shader = nullptr;
}

void Shader::MainThreadCleanup()
{
    ReleaseParsedShader();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    Super::MainThreadCleanup();
}

void Shader::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    // True for a shader still holding what the constructor gave it: the shared form, or null when
    // there was none. Only the pointer is dropped and the mark set; parsing waits for the main
    // thread.
    if (m_Shader == gDefaultDuvoraDodShader)
    {
        m_Shader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParse = true;
    }
}

// Runs on the main thread, where the parse may look up other shaders and replace the runtime form.
void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ParseAndPostLoad();
}

namespace
{
Shader::ResetMaterialsCachedPassesFunc s_ResetMaterialsCachedPasses = nullptr;

void ResetMaterialsCachedPasses()
{
    if (s_ResetMaterialsCachedPasses != nullptr)
        s_ResetMaterialsCachedPasses();
}
}

void Shader::SetResetMaterialsCachedPasses(ResetMaterialsCachedPassesFunc reset)
{
    s_ResetMaterialsCachedPasses = reset;
}

Shader::ResetMaterialsCachedPassesFunc Shader::GetResetMaterialsCachedPasses()
{
    return s_ResetMaterialsCachedPasses;
}

bool Shader::SetScript(const ScriptString& text, bool)
{
    // Materials cache the passes of the old text.
    ResetMaterialsCachedPasses();
    SetScriptDontDirty(text);
    // Without this mark ParseAndPostLoad would return at once for a shader that already has a
    // form, and the old text would stay in effect.
    m_NeedsParse = true;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    ParseAndPostLoad();
    return IsSupported();
}

// --- parsing ---------------------------------------------------------------------------------------

void Shader::ParseAndPostLoad()
{
    // A shader left with no form at all is parsed again on each call, marked or not.
    if (!m_NeedsParse && m_Shader != nullptr)
        return;
    Parse();
    PostLoad();
}

void Shader::Parse()
{
    const ScriptString& text = GetScript();
    // Cleared whatever the outcome, so a text that fails is not parsed again as long as there is a
    // shared form to fall back on.
    m_NeedsParse = false;
    ReleaseParsedShader();

    // An unbaked list is rebuilt by the lookups of this parse.
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();
    ShaderErrors errors;
    ShaderBlockSource blocks(*this);
    Shader* outer = s_ParsingShader;
    s_ParsingShader = this;
    // The program block must still be filled at this point: the conversion fetches its records
    // through `blocks`.
    m_Shader = DuvoraDod::ParseShader(text.data(), text.size(), errors, CurrentRenderer(), IsPersistent(), nullptr, &blocks);
    s_ParsingShader = outer;

    // The conversion is done with the records, so the block is emptied; from here GetBlobData
    // finds no entry.
    m_SubProgramBlob.clear();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    // The parser leaves the name in a global, so it is copied before another shader's parse can
    // replace it.
    m_ShaderName = ScriptString(DuvoraDod::g_LastParsedShaderName().c_str());
    if (m_Shader == nullptr)
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        // May itself be null when no default shader was loaded, which is why the queries below
        // test for a missing form.
        m_Shader = gDefaultDuvoraDodShader;
    }
}

void Shader::FindLightModePass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_Shader == nullptr)
        return;
    for (int s = 0; s < m_Shader->GetSubShaderCount(); ++s)
    {
        DuvoraDod::SubShader& sub = m_Shader->GetSubShader(s);
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            const DuvoraDod::TagMap& tags = sub.GetPass(p).GetTags();
            DuvoraDod::TagMap::const_iterator mode = tags.find(shadertag::kLightMode);
            if (mode == tags.end())
                continue;
            // A tag map stores values as numbers, so the number is turned back into text and
            // compared without regard to case.
            const char* value = shadertag::GetShaderTagName(mode->second);
            if (value != nullptr && StrICmp(value, "SHADOWCASTER") == 0)
            {
                m_ShadowCasterPass = &sub.GetPass(p);
                // Counts passes within this subshader, not across the whole shader.
                m_ShadowCasterPassIndex = p;
                return;
            }
        }
    }
}

void Shader::PostLoad()
{
    if (m_Shader == nullptr)
    {
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        return;
    }
    m_Shader->PostLoad();
    // Searched after the form's own PostLoad, so that the result matches the subshaders as that
    // call leaves them.
    FindLightModePass();
}

bool Shader::PrepareParseOfBuildBlock()
{
    m_SubProgramBlob.clear();
    // An absent or empty build block is no failure: the shader is then parsed without precompiled
    // programs. When decoding fails, the shader is not marked for parsing.
    if (m_HasBuildBlock && !m_BuildBlock.empty() &&
        !ShaderProgramBlock::Decompress(m_BuildBlock.data(), m_BuildBlock.size(), m_BuildBlockDecodedSize, m_SubProgramBlob))
        return false;
    m_NeedsParse = true;
    return true;
}

bool Shader::GetBlobData(unsigned index, const unsigned char*& data, unsigned& size) const
{
    return ShaderProgramBlock::GetEntry(m_SubProgramBlob.data(), m_SubProgramBlob.size(), index, data, size);
}

// --- default shaders -------------------------------------------------------------------------------

Shader* Shader::GetDefault()
{
    // A failed lookup is not remembered, so the resource is asked for again on the next call.
    if (gDefaultShader == nullptr)
    {
        Object* found = GetBuiltinResourceManager().GetResource(CLASS_Shader, "Internal-ErrorShader.shader");
        gDefaultShader = dynamic_pptr_cast<Shader>(found);
        if (gDefaultShader == nullptr)
            return nullptr;
        // Shaders created or failing from now on share this form; those that failed earlier keep
        // the null they were given.
        gDefaultDuvoraDodShader = gDefaultShader->m_Shader;
    }
    return gDefaultShader;
}

namespace
{
// Failed shaders hold the shared form without owning it: once it stops being shared they must
// let go of it, or each would destroy it again (or draw with it after it is gone). `owner`
// keeps it, being the shader it was parsed for.
void ForgetSharedForm(IntShader* form, const Shader* owner)
{
    // A null form would match every shader that has none.
    if (form == nullptr)
        return;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_Shader, shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader != owner && shader->GetShaderLabShader() == form)
            shader->ForgetRuntimeForm();
    }
}
}

// Clears the cached pass along with the form it points into.
void Shader::ForgetRuntimeForm()
{
    m_Shader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::SetDefaultForTests(Shader* shader)
{
    IntShader* previous = gDefaultDuvoraDodShader;
    // Noted before the globals change: this shader keeps the previous form, which counts as its
    // own again once it is no longer the shared one.
    const Shader* previousOwner = gDefaultShader;
    gDefaultShader = shader;
    gDefaultDuvoraDodShader = shader != nullptr ? shader->m_Shader : nullptr;
    // If both shaders have the same form, sharing goes on and nobody has to let go.
    if (previous != gDefaultDuvoraDodShader)
        ForgetSharedForm(previous, previousOwner);
}

void Shader::LoadDefaultShaders()
{
    // Must come first, because loading the default shader may parse it, and the parser needs the
    // device's program names by then.
    ConfigureShaderParserForCurrentDevice();
    GetDefault();
}

Shader* Shader::GetScreenClearShader()
{
    // An ID of 0 means the resource has not been found yet, so the lookup is repeated until it
    // succeeds.
    if (s_ClearShader.GetInstanceID() == 0)
        s_ClearShader = dynamic_pptr_cast<Shader>(GetBuiltinResourceManager().GetResource(CLASS_Shader, "Internal-Clear.shader"));
    return s_ClearShader.Resolve();
}

IntShader* Shader::GetDefaultDuvoraDodShader()
{
    return gDefaultDuvoraDodShader;
}

void Shader::DeleteDefaultDuvoraDodShader()
{
    IntShader* form = gDefaultDuvoraDodShader;
    // Cleared before the form is destroyed, so that no shader can pick it up from here any more.
    gDefaultDuvoraDodShader = nullptr;
    // No owner is spared this time: the default shader must let go as well, or it would later
    // destroy the form a second time.
    ForgetSharedForm(form, nullptr);
    DuvoraDod::DestroyIntShader(form);
}

void Shader::CleanupShaders()
{
    // The shared form goes before CleanupDuvoraDod shuts down the module it belongs to.
    DeleteDefaultDuvoraDodShader();
    s_ClearShader = PPtr<Shader>();
    gDefaultShader = nullptr;
    DuvoraDod::CleanupDuvoraDod();
}

// --- queries -----------------------------------------------------------------------------------------

bool Shader::IsSupported() const
{
    // Also false when there is no shared form and this shader has none either, since both pointers
    // are then null.
    return m_Shader != gDefaultDuvoraDodShader;
}

ShaderPropertySheet* Shader::CreatePropertySheet(MemLabelIdentifier label) const
{
    return m_Shader != nullptr ? m_Shader->CreatePropertySheet(label) : nullptr;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Shader != nullptr ? m_Shader->m_ActiveSubShader : 0;
}

DuvoraDod::Pass* Shader::GetShadowCasterPassToUse(int subShaderIndex, int& passIndex)
{
    passIndex = 0;
    if (m_Shader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_Shader->GetSubShaderCount())
        return nullptr;
    DuvoraDod::SubShader& sub = m_Shader->GetSubShader(subShaderIndex);
    // A subshader that casts no shadows gets no pass, even if the shader-wide one exists.
    if (!sub.m_CastsShadows)
        return nullptr;
    if (sub.m_ShadowCasterPass != -1)
    {
        passIndex = sub.m_ShadowCasterPass;
        return &sub.GetPass(sub.m_ShadowCasterPass);
    }
    // The shader-wide pass may lie in another subshader, and then the index counts within that
    // one, not within `subShaderIndex`. Null when no pass carries the tag.
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int Shader::GetSubShaderWithTagValue(int tag, int value) const
{
    if (m_Shader == nullptr)
        return -1;
    for (int i = 0; i < m_Shader->GetSubShaderCount(); ++i)
    {
        const DuvoraDod::TagMap& tags = m_Shader->GetSubShader(i).GetTags();
        DuvoraDod::TagMap::const_iterator it = tags.find(tag);
        if (it != tags.end() && it->second == value)
            return i;
    }
    return -1;
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (m_Shader == nullptr)
        return nullptr;
    // Two steps: the form maps the dependency's name to a shader name, and that name is then
    // looked up among the listed dependencies.
    const std::string* shaderName = m_Shader->GetDependency(name);
    if (shaderName == nullptr || shaderName->empty())
        return nullptr;
    return FindDuvoraDodShader(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

int Shader::GetMaximumShaderLOD() const
{
    return m_Shader != nullptr ? m_Shader->m_MaximumLOD : -1;
}

void Shader::SetMaximumShaderLOD(int lod)
{
    // A shader on the shared form changes the limit for all shaders that share it.
    if (m_Shader != nullptr && m_Shader->m_MaximumLOD != lod)
        m_Shader->SetMaximumShaderLOD(lod);
}

int Shader::GetGlobalMaximumShaderLOD()
{
    return DuvoraDod::g_GlobalMaximumShaderLOD;
}

void Shader::SetGlobalMaximumShaderLOD(int lod)
{
    // An unchanged limit skips the walk over all loaded shaders.
    if (lod == DuvoraDod::g_GlobalMaximumShaderLOD)
        return;
    DuvoraDod::g_GlobalMaximumShaderLOD = lod;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_Shader, shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // Lets each form be set up again under the new limit. A form shared by several shaders is
        // visited once for each of them.
        if (shader->m_Shader != nullptr)
            shader->m_Shader->PostLoad();
    }
}

bool ShaderDisablesBatching(Shader* shader, float lodFade)
{
    if (shader == nullptr || shader->GetShaderLabShader() == nullptr)
        return false;
    const int mode = shader->GetShaderLabShader()->m_DisableBatching;
    // With mode 2, a fade of 0.5 disables batching and a fade of 0 does not.
    return mode == 1 || (mode == 2 && lodFade != 0.0f);
}

// --- errors met while drawing ------------------------------------------------------------------------

void Shader::MarkShaderHasErrors(Shader* shader)
{
    // Only queued, because the form may be in use by the draw that failed. A shader may be queued
    // more than once; the handler skips the repeats.
    ErrorList(s_ShadersWithErrors).push_back(PPtr<Shader>(shader));
}

void Shader::MarkShaderStateNotSupported(Shader* shader)
{
    ErrorList(s_ShadersWithUnsupportedStates).push_back(PPtr<Shader>(shader));
}

void Shader::ClearErrorLists()
{
    DERUD_DELETE(s_ShadersWithErrors, kMemShader);
    DERUD_DELETE(s_ShadersWithUnsupportedStates, kMemShader);
    // Reset to null so that a later mark creates a new list instead of using the deleted one.
    s_ShadersWithErrors = nullptr;
    s_ShadersWithUnsupportedStates = nullptr;
}

void Shader::HandleShadersWithErrors()
{
    // A list that was never created counts as empty.
    const bool noErrors = s_ShadersWithErrors == nullptr || s_ShadersWithErrors->empty();
    const bool noUnsupported = s_ShadersWithUnsupportedStates == nullptr || s_ShadersWithUnsupportedStates->empty();
    if (noErrors && noUnsupported)
        return;
    dynamic_array<PPtr<Shader>>& errors = ErrorList(s_ShadersWithErrors);
    if (!noUnsupported)
    {
        for (const PPtr<Shader>& reference : *s_ShadersWithUnsupportedStates)
        {
            // The list holds references, not pointers, so a shader destroyed since it was marked
            // resolves to null and is skipped.
            Shader* shader = reference.Resolve();
            if (shader == nullptr || shader->m_Shader == gDefaultDuvoraDodShader || shader->m_Shader == nullptr)
                continue;
            shader->m_Shader->RemoveUnsupportedSubShaders();
            // The cached pass may belong to a removed subshader. If none was cached there is
            // nothing to renew, as removal cannot add one.
            if (shader->m_ShadowCasterPass != nullptr)
                shader->FindLightModePass();
            // A shader that keeps at least one subshader goes on with its own form; one with none
            // left joins the failed shaders.
            if (shader->m_Shader->GetSubShaderCount() == 0)
                errors.push_back(reference);
        }
        s_ShadersWithUnsupportedStates->clear_keep_memory();
    }
    // Entries appended above are handled in this same pass (the loop reads the size each time).
    for (size_t i = 0; i < errors.size(); ++i)
    {
        Shader* shader = errors[i].Resolve();
        // Also catches repeats: once the first entry has been handled, the shader holds the shared
        // form.
        if (shader == nullptr || shader->m_Shader == gDefaultDuvoraDodShader)
            continue;
        // The shader's own form must be released before the pointer is overwritten, or it would
        // leak.
        shader->ReleaseParsedShader();
        shader->m_Shader = gDefaultDuvoraDodShader;
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCasterPassIndex = 0;
    }
    errors.clear_keep_memory();
    // Passes materials cached may be gone: every material chooses again.
    ResetMaterialsCachedPasses();
}

namespace
{
// What a pass draws when its own programs cannot: the default shader's active sub-shader's first
// pass, the first variant of each stage (compiled on demand). False when there is no such pass.
bool DrawWithDefaultShaderPrograms(DuvoraDod::SubProgram* out[kShaderTypeCount])
{
    Shader* fallback = Shader::GetDefault();
    DuvoraDod::IntShader* form = fallback != nullptr ? fallback->GetShaderLabShader() : nullptr;
    if (form == nullptr || form->GetSubShaderCount() == 0)
        return false;
    const int active = fallback->GetActiveSubShaderIndex();
    // An index outside the range, such as -1, falls back to subshader 0.
    DuvoraDod::SubShader& subShader = form->GetSubShader(active >= 0 && active < form->GetSubShaderCount() ? active : 0);
    if (subShader.GetPassCount() == 0)
        return false;
    DuvoraDod::ShaderState& state = subShader.GetPass(0).GetState();
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        DuvoraDod::Program* program = state.GetProgram(stage);
        // Each stage gets a value, null where the pass has no program, so the caller's array keeps
        // no stale entry. When the function returns false the array is left untouched.
        out[stage] = program != nullptr && program->GetSubProgramCount() > 0 ? &program->GetSubProgram(0) : nullptr;
        if (out[stage] != nullptr)
            out[stage]->EnsureCompiled();
    }
    return true;
}

// The passes' state hands the shader asset over as the opaque owner it was given by the material.
void MarkShaderThatCouldNotDraw(const void* owner, bool notSupported)
{
    Shader* shader = static_cast<Shader*>(const_cast<void*>(owner));
    if (shader == nullptr)
        return;
    // The two lists have different outcomes: an unsupported state first costs the shader only the
    // subshaders concerned, whereas an error costs it the whole form.
    if (notSupported)
        Shader::MarkShaderStateNotSupported(shader);
    else
        Shader::MarkShaderHasErrors(shader);
}
}

// The render state reaches this module only through these two function pointers, which
// CleanupClass sets back to null.
void Shader::InitializeClass()
{
    DuvoraDod::ShaderState::SetFallbackProgramsFunction(&DrawWithDefaultShaderPrograms);
    DuvoraDod::ShaderState::SetMarkShaderFunction(&MarkShaderThatCouldNotDraw);
}

void Shader::CleanupClass()
{
    DuvoraDod::ShaderState::SetFallbackProgramsFunction(nullptr);
    DuvoraDod::ShaderState::SetMarkShaderFunction(nullptr);
}

IMPLEMENT_CLASS_HAS_INIT(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

int CalculateSubShaderIndexToUse(Shader* shader, Shader* replacement, int tagID, int overrideTag)
{
    if (replacement == nullptr)
        return shader->GetActiveSubShaderIndex();
    if (tagID < 0)
        return 0;
    DuvoraDod::IntShader* form = shader->GetShaderLabShader();
    // An override of 0 or more wins without the shader's own tag being read; a shader with no form
    // and no override has no value.
    const int value = overrideTag >= 0 ? overrideTag : (form != nullptr ? form->GetTag(tagID, true) : -1);
    // Stops here so that a missing value is not searched for as if it were a real one.
    if (value < 0)
        return -1;
    return replacement->GetSubShaderWithTagValue(tagID, value);
}
