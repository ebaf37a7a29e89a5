#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderTags.h"

class ShaderErrors;
class ShaderPropertySheet;

namespace DuvoraDod
{
struct ParserShader;
struct ParserSubShader;

extern const int kPassLightModeToRenderPath[kPassTypeCount];
enum { kRenderPathSlotCount = 5, kRenderPathNone = 5 };

// "Geometry+1" 2001, "Overlay" 4000 ...; false (out untouched) when no queue name fits.
bool ParseQueueAndOffset(const char* text, int& out);

// An ordered list of passes with tags, LOD and queue. Owned by its shader; holds one reference
// on each pass.
class SubShader
{
public:
    SubShader() : m_Passes(kMemDynamicArray) {}
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    static SubShader* CreateFromSubShader(const SubShader& other);
    void AddPass(Pass* pass); // takes the caller's reference
    void ReservePasses(size_t count) { m_Passes.reserve(count); }
    void PostLoad();
    bool IsSubShaderSupported();
    void FindNamedPasses(const DerudStr& name, std::vector<Pass*>& out) const;

    int GetPassCount() const { return (int)m_Passes.size(); }
    Pass& GetPass(int i) const { return *m_Passes[i]; }
    TagMap& GetTags() { return m_Tags; }
    const TagMap& GetTags() const { return m_Tags; }
    int m_LOD = 0;
    int m_RenderPathBits = 0;
    bool m_HasForwardAddPass = false;
    bool m_FullForwardShadows = false;
    bool m_HasLitPasses = false;
    bool m_CastsShadows = true;
    int m_ShadowCasterPass = -1;
    int m_RenderQueue = -1;

private:
    void RemovePass(int index);
    int FindShadowCasterPass() const;

    dynamic_array<Pass*> m_Passes;
    TagMap m_Tags;
};

// The runtime form of one shader.
class IntShader
{
public:
    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    // Finds other shaders by name for fallbacks and UsePass. The shader name registry installs
    // it; without one nothing is found. `found` tells a shader that exists without a runtime
    // form (null result, found true) from no shader of that name.
    typedef IntShader* (*ShaderLookupFunction)(const std::string& name, bool& found);
    static void SetShaderLookupFunction(ShaderLookupFunction function);
    static IntShader* FindShader(const std::string& name, bool* found = nullptr);

    void PostLoad();
    void SetMaximumShaderLOD(int lod);
    int GetTag(int tag, bool activeOnly) const;
    const std::string* GetDependency(const std::string& name) const;
    int GetRenderQueue(int subShaderIndex) const;
    ShaderPropertySheet* CreatePropertySheet(MemLabelIdentifier label) const;
    void ResolveFallback();
    void LinkShader();
    void RemoveUnsupportedSubShaders();
    void CreateStateBlocksForKey(uint32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);

    std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
    int GetSubShaderCount() const { return (int)m_SubShaders.size(); }
    SubShader& GetSubShader(int i) const { return *m_SubShaders[i]; }

    int m_SubShaderForPath[kRenderPathSlotCount];
    int m_ActiveSubShader = 0;
    int m_RenderQueue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    int m_DisableBatching = 0;
    bool m_HasLitPasses = false;
    dynamic_array<int32_t> m_PropsAffectingStateBlocks;
    ShaderPropertySheet* m_DefaultProperties = nullptr;
    std::string m_CustomEditorName;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;

private:
    std::vector<SubShader*> m_SubShaders;
};

// Hands out, by index, the compiled program records of the shader being parsed (the shader
// asset's program block). Only used during the parse that is given it, on the parse thread;
// the bytes stay valid and unchanged until that parse returns.
class GpuProgramBlobSource
{
public:
    virtual ~GpuProgramBlobSource() {}
    // False, with null and 0, when there is no record `index`.
    virtual bool GetBlobData(unsigned index, const unsigned char*& data, unsigned& size) const = 0;
    // The instance id of the shader asset the records belong to, which the parse's program
    // warnings name (0: no object).
    virtual int GetOwnerInstanceID() const { return 0; }
};

// Parses a text into a runtime shader: null after a parse failure, when the text held errors,
// or when no subshader can run here (the errors then say why). The parsed model is handed out
// in `parsed` (the caller destroys it); `persistent` tells a shader loaded from a file from one
// made at run time (only the no-subshader warning differs). Sub-programs that name a record by
// `GpuProgramIndex` are made from `blobs` (none: each logs that its data is missing and falls
// back to the text's own code).
IntShader* ParseShader(const char* text, size_t length, ShaderErrors& errors, int renderer, bool persistent, ParserShader** parsed,
                       const GpuProgramBlobSource* blobs = nullptr);
void DestroyIntShader(IntShader* shader);
} // namespace DuvoraDod
