#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ParserPoisoning.h"
#include "Runtime/Shaders/ShaderTags.h"

class ShaderErrors;

// The plain model of one shader text that the grammar fills and the conversion reads. It keeps
// everything the text says, fixed-function settings included. Records never share parts: each
// owner destroys what it holds. Built and read by the one thread that parses shaders.
namespace DuvoraDod
{
// The memory of one parsed shader's model: its records (subshaders, passes, programs,
// sub-programs) and the storage of its lists come from blocks that the shader owns and frees as
// a whole when it is destroyed. A model holds a few thousand small blocks for a large text;
// taking each from the engine heap and giving it back one by one cost more than the scanning.
// Owners still run their records' destructors (strings and maps inside them use the heap).
class ParserArena
{
public:
    ParserArena() = default;
    ParserArena(const ParserArena&) = delete;
    ParserArena& operator=(const ParserArena&) = delete;
    ~ParserArena();

    void* Allocate(size_t size, size_t align)
    {
        align = align < kParserPoisonAlignment ? kParserPoisonAlignment : align;
        char* p = (char*)(((uintptr_t)m_Cursor + (align - 1)) & ~(uintptr_t)(align - 1));
        if (m_Cursor == nullptr || size + kParserRedZone > (size_t)(m_End - p))
            return AllocateSlow(size, align);
        m_Cursor = p + size + kParserRedZone;
        UnpoisonParserMemory(p, size);
        return p;
    }

private:
    void* AllocateSlow(size_t size, size_t align);

    struct Block
    {
        Block* next;
        size_t size;
    };
    Block* m_Blocks = nullptr;
    char* m_Cursor = nullptr;
    char* m_End = nullptr;
};

// The arena of the parse under way (set by PreParseShader), null otherwise. Records and lists
// made while it is set live in it; records and lists made outside a parse (a sub-program read
// from a program record) use the heap. Under AddressSanitizer the arena poisons what it has not
// handed out (ParserPoisoning.h), so the sanitizer builds check the arena the player runs.
extern ParserArena* g_ParserModelArena;

// The allocator of the model's lists: the arena current when the list was made, or the heap.
// A copy made outside a parse is a heap list, whatever it was copied from.
template<typename T>
struct ParserModelAllocator
{
    typedef T value_type;
    typedef std::false_type propagate_on_container_copy_assignment;
    typedef std::true_type propagate_on_container_move_assignment;
    typedef std::true_type propagate_on_container_swap;
    typedef std::false_type is_always_equal;

    ParserArena* arena;

    ParserModelAllocator() noexcept : arena(g_ParserModelArena) {}
    template<typename U>
    ParserModelAllocator(const ParserModelAllocator<U>& other) noexcept : arena(other.arena) {}

    T* allocate(size_t n)
    {
        if (arena != nullptr)
            return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T)));
        return std::allocator<T>().allocate(n);
    }
    // Arena memory stays the arena's until the shader goes; given back, it is poisoned, so a
    // list read after it grew elsewhere is seen by the sanitizer.
    void deallocate(T* memory, size_t n)
    {
        if (arena == nullptr)
            std::allocator<T>().deallocate(memory, n);
        else
            PoisonParserMemory(memory, n * sizeof(T));
    }
    ParserModelAllocator select_on_container_copy_construction() const { return ParserModelAllocator(); }

    template<typename U>
    bool operator==(const ParserModelAllocator<U>& other) const { return arena == other.arena; }
    template<typename U>
    bool operator!=(const ParserModelAllocator<U>& other) const { return arena != other.arena; }
};

template<typename T>
using ParserList = std::vector<T, ParserModelAllocator<T>>;

// The model's tag maps (tag id to tag id, in key order): nodes from the arena as the lists'.
typedef std::map<int, int, std::less<int>, ParserModelAllocator<std::pair<const int, int>>> ParserTagMap;

// Where a record lives: the arena current when it was made (null: the heap). A copy is made
// where the copy is made; assigning a record keeps its own place.
struct ParserRecordArena
{
    ParserArena* arena = g_ParserModelArena;
    ParserRecordArena() = default;
    ParserRecordArena(const ParserRecordArena&) noexcept : arena(g_ParserModelArena) {}
    ParserRecordArena& operator=(const ParserRecordArena&) noexcept { return *this; }
};

// A record of the model, in the current parse's arena or on the heap.
template<typename T, typename... Args>
T* NewParserRecord(Args&&... args);
// Destroys a record made by NewParserRecord (or, outside a parse, by DERUD_NEW with the shader
// label); its memory goes back to the heap only when it came from there.
template<typename T>
void DeleteParserRecord(T* record);

// A render-state number: a constant (id -1) or a reference to a shader property (constant 0).
struct FloatVal
{
    float val = 0.0f;
    FastPropertyName ref;

    FloatVal() = default;
    explicit FloatVal(float v) : val(v) {}
    FloatVal(float v, FastPropertyName r) : val(v), ref(r) {}
    bool IsConstant() const { return ref.index == FastPropertyName::kNotInitialized; }
    bool operator==(const FloatVal& o) const { return val == o.val && ref == o.ref; }
};

// Four state values and an optional property that gives the whole vector or colour.
struct VectorVal
{
    FloatVal val[4];
    FastPropertyName ref;
};

struct ParsedStencilOp
{
    FloatVal pass, fail, zFail, comp;
};

struct ParserBindChannels
{
    int m_SourceMap[kVertexCompCount];
    uint32_t m_TargetMask = 0;
    uint32_t m_SourceMask = 0;

    ParserBindChannels();
    void Bind(int source, int target, bool check, ShaderErrors* errors);
    void MergeWith(const ParserBindChannels& other);
};

// Accepts the pairs a vertex input can be fed from; any other pair is reported as
// "Invalid channel binding (%d to %d)" at line 0 and refused.
bool CheckChannelBinding(int source, int target, ShaderErrors* errors);

struct ParserShaderState
{
    std::string m_Name;
    FloatVal m_ZTest, m_ZWrite;
    int m_AlphaTestFunc = 0;
    FloatVal m_AlphaTestValue, m_Shininess, m_Culling, m_OffsetFactor, m_OffsetUnits;
    bool m_Lighting = false;
    FloatVal m_AlphaToMask;
    FloatVal m_SrcBlend, m_DstBlend, m_SrcBlendAlpha, m_DstBlendAlpha;
    FloatVal m_BlendOp, m_BlendOpAlpha;
    FloatVal m_ColorMask;
    VectorVal m_Color, m_Diffuse, m_Ambient, m_Specular, m_Emission;
    bool m_SeparateSpecular = false;
    ParsedStencilOp m_StencilOp, m_StencilOpFront, m_StencilOpBack;
    FloatVal m_StencilReadMask, m_StencilWriteMask, m_StencilRef;
    FloatVal m_FogStart, m_FogEnd, m_FogDensity;
    VectorVal m_FogColor;
    int m_FogMode = 0;
    int m_GpuProgramID = 0;
    int m_ColorMaterial = 0;
    ParserBindChannels m_BindChannels;
    ParserTagMap m_Tags;
    int m_LOD = 0;

    // Inserts each pair in key order; a key already present keeps its value.
    template<typename Map>
    void AddTags(const Map& tags)
    {
        for (const auto& tag : tags)
            m_Tags.insert(std::make_pair(tag.first, tag.second));
    }
};

struct ParserTextureProperty
{
    std::string m_DefaultName;
    int m_TexDim = 5;
};

struct ParserProperty
{
    enum Type { kColor = 0, kVector = 1, kFloat = 2, kRange = 3, kTexture = 4 };
    enum Flag
    {
        kHideInInspector = 1 << 0,
        kPerRendererData = 1 << 1,
        kNoScaleOffset = 1 << 2,
        kNormal = 1 << 3,
        kHDR = 1 << 4,
        kGamma = 1 << 5,
    };

    std::string m_Name;
    std::string m_Description;
    ParserList<std::string> m_Attributes;
    Type m_Type = kFloat;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {0, 0, 0, 0};
    ParserTextureProperty m_DefTexture;

    ParserProperty(const std::string& name, const std::string& description, const std::vector<std::string>& attributes, Type type);
};
typedef ParserList<ParserProperty> ParserPropertyList;

extern const char* const kShaderPropertyFlagNames[6];
extern const char* const kShaderPropertyFlagSynonyms[6];

namespace ParserProperties
{
void AddColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, const float value[4]);
void AddVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, const float value[4]);
void AddFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, float value);
void AddRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, float value, float minimum, float maximum);
void AddTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description, const std::vector<std::string>& attributes, const ParserTextureProperty& texture);
} // namespace ParserProperties

struct ParserSetTexture
{
    FastPropertyName m_TextureName;
    uint32_t m_CombColor = 0x01010000;
    uint32_t m_CombAlpha = 0x01050004;
    VectorVal m_ConstantColor;
    bool m_HasConstantColor = false;
    bool m_LightmapMatrix = false;
};

struct ParserSubProgram
{
    struct VectorParameter
    {
        std::string m_Name;
        int m_Type;
        int m_Index;
        int m_Dim;
    };
    struct MatrixParameter
    {
        std::string m_Name;
        int m_Type;
        int m_Index;
        int m_RowCount;
    };
    struct TextureParameter
    {
        std::string m_Name;
        int m_Index;
        int m_SamplerIndex;
        int m_Dim;
    };
    struct BufferBinding
    {
        std::string m_Name;
        int m_Index;
    };
    struct ConstantBuffer
    {
        std::string m_Name;
        ParserList<MatrixParameter> m_MatrixParams;
        ParserList<VectorParameter> m_VectorParams;
        int m_Size = 0;
    };

    int m_GpuProgramType = 0;
    dynamic_array<uint8_t> m_Code;
    int m_GpuProgramIndex = -1;
    ParserBindChannels m_Channels;
    ShaderKeywordSet m_KeywordSet;
    ParserList<VectorParameter> m_VectorParams;
    ParserList<MatrixParameter> m_MatrixParams;
    ParserList<TextureParameter> m_TextureParams;
    ParserList<BufferBinding> m_BufferParams;
    ParserList<ConstantBuffer> m_ConstantBuffers;
    ParserList<BufferBinding> m_ConstantBufferBindings;
    ParserRecordArena m_Arena;

    ParserSubProgram();
    void SetKeywords(const std::vector<std::string>& names);
    void SetConstBuffer(const std::string& name, int size);
    void BindCB(const std::string& name, int index);
    void AddVectorParam(int type, int index, int dim, const std::string& name);
    void AddMatrixParam(int type, int index, const std::string& name, int rowCount);
    void AddTextureParam(int index, const std::string& name, int dim, int sampler);
    void AddBufferParam(int index, const std::string& name);
};

struct ParserProgram
{
    ParserList<ParserSubProgram*> m_SubPrograms;
    ParserRecordArena m_Arena;
    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();
};

struct ParserBasePass
{
    enum Type { kNormal = 0, kUse = 1, kGrab = 2 };
    int m_Type;
    ParserRecordArena m_Arena;
    explicit ParserBasePass(int type) : m_Type(type) {}
    virtual ~ParserBasePass() {}
};

struct ParserPass : ParserBasePass
{
    ParserShaderState m_State;
    ParserList<ParserSetTexture> m_SetTextures;
    ParserProgram* m_Programs[kShaderTypeCount] = {};

    explicit ParserPass(const ParserShaderState& state);
    explicit ParserPass(ParserShaderState&& state);
    ~ParserPass() override;
};

struct ParserUsePass : ParserBasePass
{
    std::string m_Name;
    explicit ParserUsePass(const std::string& name) : ParserBasePass(kUse), m_Name(name) {}
};

struct ParserGrabPass : ParserBasePass
{
    std::string m_Name;
    std::string m_TextureName;
    ParserTagMap m_Tags;
    ParserGrabPass() : ParserBasePass(kGrab) {}
    // As the state's: a key already present keeps its value.
    template<typename Map>
    void AddTags(const Map& tags)
    {
        for (const auto& tag : tags)
            m_Tags.insert(std::make_pair(tag.first, tag.second));
    }
};

struct ParserSubShader
{
    ParserList<ParserBasePass*> m_Passes;
    ParserTagMap m_Tags;
    int m_LOD = 0;
    ParserRecordArena m_Arena;
    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();
};

// Owns a parsed shader's arena; the shader's first member, so that it is destroyed last.
struct ParserArenaOwner
{
    ParserArena* arena = nullptr;
    ParserArenaOwner() = default;
    ParserArenaOwner(const ParserArenaOwner&) = delete;
    ParserArenaOwner& operator=(const ParserArenaOwner&) = delete;
    ~ParserArenaOwner();
};

struct ParserShader
{
    ParserArenaOwner m_Memory;
    ParserPropertyList m_Properties;
    ParserList<ParserSubShader*> m_SubShaders;
    std::string m_Name;
    std::string m_CustomEditorName;
    std::string m_FallbackName;
    ParserList<std::pair<std::string, std::string>> m_Dependencies;
    bool m_FallbackOff = false;

    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();
};
template<typename T, typename... Args>
T* NewParserRecord(Args&&... args)
{
    if (ParserArena* arena = g_ParserModelArena)
        return new (arena->Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    return DERUD_NEW(T, kMemShader)(std::forward<Args>(args)...);
}

template<typename T>
void DeleteParserRecord(T* record)
{
    if (record == nullptr)
        return;
    if (record->m_Arena.arena != nullptr)
    {
        record->~T();
        PoisonParserMemory(record, sizeof(T));
    }
    else
        DERUD_DELETE(record, kMemShader);
}
} // namespace DuvoraDod
