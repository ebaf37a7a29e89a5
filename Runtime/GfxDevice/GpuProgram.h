#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"

class GfxDevice;
class GpuProgramParameters;
class ShaderPropertySheet;  // the shader runtime's; opaque to the device

// The program flavour recorded in a compiled shader.
enum ShaderGpuProgramType : int32_t
{
    kShaderGpuProgramUnknown = -1,
    kShaderGpuProgramNone = 1,
    kShaderGpuProgramGLES31AEP = 2,
    kShaderGpuProgramGLES31 = 3,
    kShaderGpuProgramGLES3 = 4,
    kShaderGpuProgramGLES = 5,
    kShaderGpuProgramGLCore32 = 6,
    kShaderGpuProgramGLCore41 = 7,
    kShaderGpuProgramGLCore43 = 8,
    kShaderGpuProgramMetalVS = 23,
    kShaderGpuProgramMetalFS = 24,
};

enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

// Inputs of a program: fixed slots, then generic attributes.
enum VertexComponent : int32_t
{
    kVertexCompNone = -1,
    kVertexCompVertex = 0,
    kVertexCompColor = 1,
    kVertexCompNormal = 2,
    kVertexCompTexCoord = 3,
    kVertexCompTexCoord0 = 4,
    kVertexCompTexCoord7 = 11,
    kVertexCompAttrib0 = 12,
    kVertexCompAttrib15 = 27,
    kVertexCompCount = 28,
};

enum ShaderParamType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
    kShaderParamUInt = 5,
};

// 0 usable, 1 unsupported on the current renderer and level.
int CheckGpuProgramUsable(ShaderGpuProgramType type);
int CheckGpuProgramUsable(ShaderGpuProgramType type, int renderer, int glLevel);

// Which mesh channel feeds which program input.
class ChannelAssigns
{
public:
    ChannelAssigns();
    void Bind(ShaderChannel source, VertexComponent target);
    // Takes a whole table as recorded with a program: the source channel of each target (-1 for
    // none) and both masks as given. The source mask is not derived from the targets: a program
    // may read channels it binds to no input, and the vertex data must still bring them.
    void Assign(const int sources[kVertexCompCount], uint32_t targetMap, uint32_t sourceMap);
    void Unbind(VertexComponent target);
    void Clear();
    ShaderChannel GetSourceForTarget(VertexComponent target) const { return ShaderChannel(m_Channels[target]); }
    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    bool IsEmpty() const { return m_TargetMap == 0; }
    bool operator==(const ChannelAssigns& o) const;

private:
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    int8_t m_Channels[kVertexCompCount];
};

// Upper-cased name to channel; -1 for none.
ShaderChannel GetShaderChannelFromName(const std::string& name);
const char* GetShaderChannelName(ShaderChannel channel);

struct ValueParameter
{
    int32_t m_Name = -1;
    int32_t m_Index = 0;      // API location, or byte offset inside its constant buffer
    int32_t m_ArraySize = 1;
    ShaderParamType m_Type = kShaderParamFloat;
    uint8_t m_RowCount = 1;
    uint8_t m_ColCount = 1;
    uint8_t m_IsMatrix = 0;

    bool operator<(const ValueParameter& o) const { return m_Name < o.m_Name; }
};

struct NameToValueIndex
{
    int32_t name;
    uint32_t packed;  // group in the low 16 bits (0xFFFF default group), index in the high 16
};

struct TextureParameter
{
    int32_t m_Name = -1;
    int32_t m_Index = 0;         // texture unit
    int32_t m_SamplerIndex = -1;
    TextureDimension m_Dim = kTexDimAny;
};

struct BufferParameter
{
    int32_t m_Name = -1;
    int32_t m_Index = 0;
    int32_t m_Value0 = -1;  // counter index on GL
    int32_t m_Value1 = -1;  // counter offset on GL
};

// An image (random-write texture) a program declares: its name and the image unit it uses.
struct ImageParameter
{
    int32_t m_Name = -1;
    int32_t m_Index = 0;
};

struct ConstantBuffer
{
    int32_t m_Name = -1;
    std::vector<ValueParameter> m_ValueParams;
    int32_t m_Size = 0;
    int32_t m_BindIndex = -1;
};

struct GfxPatch
{
    int32_t source = -1;      // offset in its sheet, built-in index, or -1 when not found
    int32_t name = -1;
    size_t bufferOffset = 0;  // pointer-sized: offsets into the parameter buffer
    int32_t textureUnit = 0;
    int32_t samplerUnit = 0;
    TextureDimension textureDim = kTexDimAny;  // textures: the dimension the program samples
};

struct GfxPatchInfo
{
    std::vector<GfxPatch> floats, vectors, matrices, textures, buffers;
    void Reset() { floats.clear(); vectors.clear(); matrices.clear(); textures.clear(); buffers.clear(); }
};

// How parameter preparation reads properties. The shader runtime installs its reader (local
// sheet, then global sheet); without one, every non-built-in property reads as absent. Built-in
// ids never reach the reader: the device's built-in values answer them.
class ShaderPropertyReader
{
public:
    enum Where { kNotFound = 0, kFoundLocal = 1, kFoundGlobal = 2 };
    struct Found
    {
        Where where = kNotFound;
        int32_t source = -1;  // offset inside the sheet it was found in
    };

    virtual ~ShaderPropertyReader() = default;
    virtual Found GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name, float& out) = 0;
    virtual Found GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name, Vector4f& out) = 0;
    // Arrays: `count` 4x4 blocks are wanted; missing elements stay identity.
    virtual Found GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name, Matrix4x4f& out) = 0;
    // The texture; when absent `out` is the default texture of the dimension.
    virtual Found GetTexture(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name,
                             TextureDimension dim, TextureID& out) = 0;
    virtual ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global, int name) = 0;
    // Overriding: what one sheet holds of the kind (no fallback).
    virtual bool SheetHasFloat(const ShaderPropertySheet*, int, float&) { return false; }
    virtual bool SheetHasVector(const ShaderPropertySheet*, int, Vector4f&) { return false; }
    virtual bool SheetHasMatrix(const ShaderPropertySheet*, int, Matrix4x4f&) { return false; }
    virtual bool SheetHasTexture(const ShaderPropertySheet*, int, TextureDimension, TextureID&) { return false; }
};

void SetShaderPropertyReader(ShaderPropertyReader* reader);

// Property names to ids. The shader runtime installs the engine's interner; the fallback gives
// built-ins their tagged ids and other names ids of a table of its own (tests, tools).
typedef int (*ShaderPropertyNameInterner)(const char* name);
void SetShaderPropertyNameInterner(ShaderPropertyNameInterner interner);
int InternShaderPropertyName(const char* name);
ShaderPropertyReader* GetShaderPropertyReader();

// The texture of built-in slot `name` (a tagged id) for a program sampling `dimension`: through
// the installed reader, so an empty slot or one of another dimension gives the default texture of
// `dimension`; without a reader, the slot of `values` as it is.
TextureID ReadBuiltinTexture(const BuiltinShaderParamValues& values, int name, TextureDimension dimension);

// A set of property names a shader reads (the shader runtime's); Add operations insert non-built-in names.
class PropertyNamesSet
{
public:
    virtual ~PropertyNamesSet() = default;
    virtual void Insert(int name) = 0;
};

// Buffer bindings a program may name: 0 to 31. No device binds more (the GLES layer keeps 24
// shader storage bindings, Metal's argument table 31 buffers), and on GL the parameter array is
// indexed by binding, so a larger index read from a damaged shader would only ask for memory.
constexpr int kGpuProgramBufferBindings = 32;

// Entries of the parameter buffer (all integers 32-bit, values native floats).
enum { kGpuParamEndMarker = -1, kGpuParamVectorBytes = 16, kGpuParamMatrixBytes = 64 };

class GpuProgramParameters
{
public:
    enum Status : uint8_t { kStatusNew = 0, kStatusChanged = 1, kStatusReady = 2 };
    typedef std::vector<ValueParameter> ValueParameterArray;
    typedef std::vector<ConstantBuffer> ConstantBufferList;

    GpuProgramParameters() = default;

    // Names are interned through the installed property-name interner.
    void AddVectorParam(int index, ShaderParamType type, int dim, const char* name, int cbIndex, PropertyNamesSet* names,
                        int arraySize = 1);
    void AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int cols, int cbIndex,
                        PropertyNamesSet* names, int arraySize = 1);
    void AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim, PropertyNamesSet* names);
    // A binding of kGpuProgramBufferBindings or more is reported as an error and left out.
    void AddBufferParam(int index, const char* name, PropertyNamesSet* names, int value0 = -1, int value1 = -1);
    // Appends a constant buffer; returns its index for the member Add operations.
    int AddConstantBuffer(const char* name, int size, int bindIndex);
    void AddImageParam(int unit, const char* name, PropertyNamesSet* names);
    // For vector arrays the reflection gives the element count.
    void SetLastValueArraySize(int cbIndex, int arraySize);

    void MakeReady();
    const ValueParameterArray& GetValueParams();
    const ValueParameterArray& GetValueParamsNoReady() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const ConstantBufferList& GetConstantBuffers() const { return m_ConstantBuffers; }
    ConstantBufferList& GetConstantBuffers() { return m_ConstantBuffers; }
    const std::vector<ImageParameter>& GetImageParams() const { return m_ImageParams; }
    // The binding point of each atomic-counter buffer the program uses, in GL's resource order.
    const std::vector<int>& GetAtomicCounterBuffers() const { return m_AtomicCounterBuffers; }
    std::vector<int>& GetAtomicCounterBuffers() { return m_AtomicCounterBuffers; }
    const std::vector<NameToValueIndex>& GetNameIndex() const { return m_NamedParams; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    BuiltinShaderParamIndices& GetBuiltinParams() { return m_BuiltinParams; }
    Status GetStatus() const { return m_Status; }

    // Appends this program's values, textures and buffers to `buffer` (layout above).
    void PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global, dynamic_array<uint8_t>& buffer,
                       size_t baseOffset, GfxPatchInfo* patchInfo, bool* outMissingTexture);
    void PrepareOverridingValues(const ShaderPropertySheet* sheet, dynamic_array<uint8_t>& buffer);

private:
    ValueParameterArray& GroupParams(int cbIndex);

    ValueParameterArray m_ValueParams;
    std::vector<NameToValueIndex> m_NamedParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    ConstantBufferList m_ConstantBuffers;
    std::vector<ImageParameter> m_ImageParams;
    std::vector<int> m_AtomicCounterBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    Status m_Status = kStatusNew;
};

// Reads the texture section at `buffer` and sets the textures; returns the position after it.
const uint8_t* SetTextureParametersOnGfxDevice(const uint8_t* buffer, GfxDevice& device, ShaderType stage,
                                               const GpuProgramParameters& params);
// Skips one value section (index, value pairs up to -1) of a group whose parameters are `params`.
const uint8_t* SkipValueSection(const uint8_t* buffer, const std::vector<ValueParameter>& params);

// Walks one value section the way each device applies it: `record(p, value)` for every record,
// `p` the parameter it names and `value` its stored bytes (64 for a matrix or an array, else 16).
// Returns the position after the end marker; a record naming no parameter of `params` stops the
// walk, told to `mismatch(index)`, and returns null: a buffer that does not match the
// parameters is not misread.
template<class Record, class Mismatch>
const uint8_t* ForEachValueRecord(const uint8_t* buffer, const std::vector<ValueParameter>& params, Record record,
                                  Mismatch mismatch)
{
    for (;;)
    {
        int32_t index;
        std::memcpy(&index, buffer, 4);
        buffer += 4;
        if (index == kGpuParamEndMarker)
            return buffer;
        if (index < 0 || index >= static_cast<int>(params.size()))
        {
            mismatch(index);
            return nullptr;
        }
        const ValueParameter& p = params[static_cast<size_t>(index)];
        record(p, buffer);
        buffer += p.m_IsMatrix || p.m_ArraySize > 1 ? kGpuParamMatrixBytes : kGpuParamVectorBytes;
    }
}

// A device program. Programs are made by CreateGpuProgram and destroyed by the device.
class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    ShaderGpuProgramType GetGpuProgramType() const { return m_GpuProgramType; }
    void SetGpuProgramType(ShaderGpuProgramType t) { m_GpuProgramType = t; }
    void SetNotSupported(bool v) { m_NotSupported = v; }

protected:
    ShaderGpuProgramType m_GpuProgramType = kShaderGpuProgramUnknown;
    bool m_NotSupported = false;
    bool m_ImplicitFlag = false;
    void* m_Reserved = nullptr;
};

// What program creation hands back besides the program; owns both until taken.
class CreateGpuProgramOutput
{
public:
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters& CreateParams();
    ChannelAssigns& CreateChannelAssigns();
    GpuProgramParameters* GetParams() const { return m_Params; }
    ChannelAssigns* GetChannelAssigns() const { return m_ChannelAssigns; }
    GpuProgramParameters* TakeParams() { GpuProgramParameters* p = m_Params; m_Params = nullptr; return p; }
    ChannelAssigns* TakeChannelAssigns() { ChannelAssigns* c = m_ChannelAssigns; m_ChannelAssigns = nullptr; return c; }
    // Printed reflection or compile notes for callers that show them.
    std::string& GetNotes() { return m_Notes; }
    // What the caller hands in: the set that collects the property names the program's
    // parameters read (the pass's, so that materials know what their passes read; null for
    // none) and the name of the shader the program belongs to, for the device's messages.
    void SetPropertyNames(PropertyNamesSet* names) { m_PropertyNames = names; }
    PropertyNamesSet* GetPropertyNames() const { return m_PropertyNames; }
    void SetShaderName(const std::string& name) { m_ShaderName = name; }
    const char* GetShaderName() const { return m_ShaderName.empty() ? "<unknown>" : m_ShaderName.c_str(); }

private:
    GpuProgramParameters* m_Params = nullptr;
    ChannelAssigns* m_ChannelAssigns = nullptr;
    std::string m_Notes;
    PropertyNamesSet* m_PropertyNames = nullptr;
    std::string m_ShaderName;
};

// The program classes of the GL and Metal back ends register their constructors here when their
// device starts (the interface does not link the back ends).
typedef GpuProgram* (*GpuProgramFactory)(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output);
void SetGLSLGpuProgramFactory(GpuProgramFactory factory);
void SetMetalGpuProgramFactory(GpuProgramFactory factory);

extern const char* const kUnrecognisedGpuProgramTypeMessage;
// An out-of-range buffer binding: name, binding, last allowed binding.
extern const char* const kBufferBindingOutOfRangeMessage;
GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output);

namespace glsl
{
std::string ExtractDefineBlock(const std::string& defineName, const std::string& source, std::string* remainder);
}
bool IsShaderParameterArray(const char* name, size_t nameLength, int arraySize, bool* isArrayName);

// A device's vertex-declaration cache: one declaration per distinct channel layout.
class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache() = default;
    VertexDeclaration* GetVertexDecl(const VertexChannelsInfo& info);
    void Clear();
    size_t Size() const { return m_Map.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& info) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* decl) = 0;

private:
    std::map<VertexChannelsInfo, VertexDeclaration*> m_Map;
};
