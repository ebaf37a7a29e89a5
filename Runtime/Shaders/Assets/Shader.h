#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

class ShaderPropertySheet;
namespace DuvoraDod
{
class IntShader;
class Pass;
}

// Checks and hands out the entries of a decompressed program block: a table of N entries
// (count word, then offset and length words per entry, native order) followed by the records.
// An entry is handed out only when the table and the entry both lie inside the block: the
// block comes from data files and downloaded bundles.
class ShaderProgramBlock
{
public:
    // The largest size an LZ4 block of `storedSize` bytes can decode to (every token expands at
    // most 255-fold, plus the literals of the last sequence).
    static uint64_t MaxDecodedSize(uint64_t storedSize) { return 255u * storedSize + 16u; }

    // False, with null and 0, when `block` holds no entry `index` that lies wholly inside it.
    static bool GetEntry(const uint8_t* block, size_t blockSize, unsigned index, const unsigned char*& data, unsigned& size);
    // The entry count when the whole table fits in the block, else 0.
    static unsigned GetEntryCount(const uint8_t* block, size_t blockSize);

    // Decodes `stored` (one LZ4 block) into `out`, which then holds exactly `decodedSize` bytes.
    // False, with `out` empty, when the size is above what the stored bytes can give, the block
    // is corrupt, or it decodes to any other size.
    static bool Decompress(const uint8_t* stored, size_t storedSize, uint32_t decodedSize, dynamic_array<uint8_t>& out);
    // Lays records out as a block: the table, then each record at a 4-byte aligned offset in
    // order. For the build tools.
    static std::vector<uint8_t> Build(const std::vector<std::vector<uint8_t>>& records);
};

// A shader asset (class 48, "Shader", base TextAsset): the DuvoraDod text, the compressed block
// of precompiled GPU programs while it loads, and the runtime form parsed from both. A shader
// that cannot run here shares the runtime form of the default (error) shader, so every shader
// can always be drawn. Named by the name declared in its text.
//
// Threading: AwakeFromLoadThreaded and the transfer run on the loading thread and touch only
// the shader's own members; everything else (parsing, queries, the default shaders, the error
// lists) is main thread only, without locks.
class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset)
    DECLARE_OBJECT_SERIALIZE()

public:
    Shader(MemLabelIdentifier label, ObjectCreationMode mode);
    // Installs the render-state fallback (a pass that cannot draw its programs draws the default
    // shader's first pass, and its shader is marked); the clean-up removes it.
    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    const char* GetName() const override { return GetScriptClassName().c_str(); }
    using TextAsset::SetScript;
    // Replaces the text and parses it at once; true when the shader can run here afterwards.
    // (The one-argument form comes here too.)
    bool SetScript(const ScriptString& text, bool actuallyContainsBinaryData) override;
    const ScriptString& GetScriptClassName() const override { return m_ShaderName; }

    // --- parsing ---------------------------------------------------------------------------
    void ParseAndPostLoad();
    void Parse();
    void PostLoad();
    bool NeedsParse() const { return m_NeedsParse; }
    // Entry `index` of the decompressed program block; false with null and 0 when the block is
    // empty (always after a parse: it is freed then) or holds no such entry inside it.
    bool GetBlobData(unsigned index, const unsigned char*& data, unsigned& size) const;

    // --- default shaders (static, main thread) -----------------------------------------------
    // The "Internal-ErrorShader.shader" resource, loaded on first call; null when the built-in
    // resources lack it (failed shaders then stay without a runtime form).
    static Shader* GetDefault();
    // Tests without built-in resources: makes `shader` (null: none) the default shader, its
    // runtime form the one failed shaders share.
    static void SetDefaultForTests(Shader* shader);
    static void LoadDefaultShaders();
    static Shader* GetScreenClearShader();
    static void DeleteDefaultDuvoraDodShader();
    // Drops the runtime form without destroying it (it belonged to another shader).
    void ForgetRuntimeForm();
    static void CleanupShaders();
    // The shared runtime form of failed shaders; owned by no shader.
    static DuvoraDod::IntShader* GetDefaultDuvoraDodShader();

    // --- queries ----------------------------------------------------------------------------
    bool IsSupported() const;
    DuvoraDod::IntShader* GetShaderLabShader() const { return m_Shader; }
    ShaderPropertySheet* CreatePropertySheet(MemLabelIdentifier label) const;
    int GetActiveSubShaderIndex() const;
    DuvoraDod::Pass* GetShadowCasterPassToUse(int subShaderIndex, int& passIndex);
    int GetSubShaderWithTagValue(int tag, int value) const;
    Shader* GetDependency(const std::string& name);
    int GetMaximumShaderLOD() const;
    void SetMaximumShaderLOD(int lod);
    static int GetGlobalMaximumShaderLOD();
    static void SetGlobalMaximumShaderLOD(int lod);

    // --- errors met while drawing (static, main thread) ----------------------------------------
    static void MarkShaderHasErrors(Shader* shader);
    static void MarkShaderStateNotSupported(Shader* shader);
    static void HandleShadersWithErrors();
    // Empties both lists (the module's static clean-up).
    static void ClearErrorLists();

    // Materials keep the passes they chose from their shader; a new text or a shader losing
    // subshaders makes every material choose again. The material module (above this one)
    // installs its reset here when its class initialises; null while it is not there.
    typedef void (*ResetMaterialsCachedPassesFunc)();
    static void SetResetMaterialsCachedPasses(ResetMaterialsCachedPassesFunc reset);
    static ResetMaterialsCachedPassesFunc GetResetMaterialsCachedPasses();

    // The script API's immediate drawing keeps the vertex channels of the pass it last applied;
    // they belong to one shader's runtime form, so the script bindings (above this module)
    // install this to hear when a shader's runtime form is destroyed. Null when nobody listens.
    typedef void (*RuntimeFormReleasedFunc)(Shader* shader);
    static void SetRuntimeFormReleased(RuntimeFormReleasedFunc released);

    // The shaders this one names (fallback, UsePass, Dependency); complete when baked.
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // Build tools only: the compressed block and its decoded size that the write pass stores
    // instead of an empty block (with this shader's own baked flag). Never set in the player.
    void SetBuildProgramBlock(std::vector<uint8_t> compressed, uint32_t decodedSize)
    {
        m_BuildBlock = std::move(compressed);
        m_BuildBlockDecodedSize = decodedSize;
        m_HasBuildBlock = true;
    }
    // Build tools: decodes the build block into the program block as a load would and marks the
    // shader for parsing, so that the tool parses exactly what the player will. False when the
    // block does not decode.
    bool PrepareParseOfBuildBlock();
    // The decompressed block as read (tests; empty after the parse).
    const dynamic_array<uint8_t>& GetProgramBlock() const { return m_SubProgramBlob; }

protected:
    ~Shader() override;

private:
    void ReleaseParsedShader();
    // The shader-wide shadow-caster pass: the first pass of any subshader tagged
    // "LIGHTMODE" = "SHADOWCASTER".
    void FindLightModePass();
    template<class TransferFunction>
    void TransferProgramBlock(TransferFunction& transfer);

    DuvoraDod::IntShader* m_Shader;
    DuvoraDod::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    ScriptString m_ShaderName;
    dynamic_array<uint8_t> m_SubProgramBlob;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;

    std::vector<uint8_t> m_BuildBlock;
    uint32_t m_BuildBlockDecodedSize = 0;
    bool m_HasBuildBlock = false;
};

// Without a replacement the shader's active sub-shader; with one and no tag (-1) its first;
// else the replacement's first sub-shader whose tag has the object's value (the material's
// override, or the shader's own tag), -1 when there is none (the object is not drawn).
int CalculateSubShaderIndexToUse(Shader* shader, Shader* replacement, int tagID, int overrideTag);

// Tells the parser which sub-programs the current device runs ("gles3 " for OpenGL ES 3 ...):
// done when the default shaders load; tools and tests that make a device call it themselves.
void ConfigureShaderParserForCurrentDevice();

// True when the shader's runtime form disables batching (1), or does so under LOD fading (2)
// and `lodFade` is not 0.
bool ShaderDisablesBatching(Shader* shader, float lodFade);

// Reading: "decompressedSize" and "m_SubProgramBlob" go through a temporary array that is
// decoded into the program block (ShaderProgramBlock::Decompress; a block that does not decode to
// exactly its stated size is dropped, and its sub-programs take the missing-record path).
// Writing stores size 0, no block and baked true, unless a build block is set. Remapping visits
// the dependency list only.
template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        return;
    }
    else
    {
        TransferProgramBlock(transfer);
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        if constexpr (TransferFunction::IsWriting())
        {
            bool baked = m_HasBuildBlock ? m_ShaderIsBaked : true;
            transfer.Transfer(baked, "m_ShaderIsBaked");
        }
        else
            transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
        transfer.Align();
    }
}

template<class TransferFunction>
void Shader::TransferProgramBlock(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
    {
        unsigned int decodedSize = m_HasBuildBlock ? m_BuildBlockDecodedSize : 0u;
        std::vector<unsigned char> stored;
        if (m_HasBuildBlock)
            stored.assign(m_BuildBlock.begin(), m_BuildBlock.end());
        transfer.Transfer(decodedSize, "decompressedSize");
        transfer.Transfer(stored, "m_SubProgramBlob");
        transfer.Align();
    }
    else
    {
        unsigned int decodedSize = 0;
        std::vector<unsigned char> stored;
        transfer.Transfer(decodedSize, "decompressedSize");
        transfer.Transfer(stored, "m_SubProgramBlob");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            m_SubProgramBlob.clear();
            if (!stored.empty() && decodedSize != 0)
                ShaderProgramBlock::Decompress(stored.data(), stored.size(), decodedSize, m_SubProgramBlob);
        }
    }
}
