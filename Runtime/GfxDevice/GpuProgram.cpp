/*
 * Turns a shader program's parameters into byte streams for a device, and picks the back-end
 * factory that builds the program itself. The Add calls fill GpuProgramParameters and mark it
 * changed; MakeReady sorts the values, then PrepareValues or PrepareOverridingValues writes value
 * sections, textures and an end marker. SkipValueSection and SetTextureParametersOnGfxDevice walk
 * the same layout, so writers and readers have to change together. Ordinary properties come
 * through the one installed ShaderPropertyReader, built-in vectors and matrices from the current
 * device. Channel assignments, GLSL define blocks and the vertex declaration cache stand beside
 * this path.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

const char* const kUnrecognisedGpuProgramTypeMessage =
    "GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an "
    "old Derud version.";

const char* const kBufferBindingOutOfRangeMessage =
    "GpuProgram buffer '%s' names binding %d; bindings run from 0 to %d. The buffer is left out.";

namespace
{
// Null until SetShaderPropertyReader is called. While it is null, a matrix that is not built in is
// written as identity and a float as zero.
ShaderPropertyReader* s_PropertyReader = nullptr;
// While a factory is null, CreateGpuProgram returns null for the types it would build and logs
// nothing.
GpuProgramFactory s_GLSLFactory = nullptr;
GpuProgramFactory s_MetalFactory = nullptr;

// The level condition of a GLSL program type, or the compatibility flag that stands in for it.
bool GLSLTypeUsable(ShaderGpuProgramType type, int level, const GraphicsCapsGLES& gles)
{
    // The ES3 and ES2 cases are closed ranges, so a level above kGfxLevelES31AEP passes them only
    // through a compatibility flag. The core cases accept their own level and later ones: GLCore41
    // is usable at kGfxLevelCore45 but not at kGfxLevelCore32.
    switch (type)
    {
        case kShaderGpuProgramGLES31AEP: return level == kGfxLevelES31AEP || gles.hasES31Compatibility;
        case kShaderGpuProgramGLES31: return IsGfxLevelES31(level) || gles.hasES31Compatibility;
        case kShaderGpuProgramGLES3: return (level >= kGfxLevelES3 && level <= kGfxLevelES31AEP) || gles.hasES3Compatibility;
        case kShaderGpuProgramGLES: return (level >= kGfxLevelES2 && level <= kGfxLevelES31AEP) || gles.hasES2Compatibility;
        case kShaderGpuProgramGLCore32: return level >= kGfxLevelCore32 && level <= kGfxLevelCore45;
        case kShaderGpuProgramGLCore41: return level >= kGfxLevelCore41 && level <= kGfxLevelCore45;
        case kShaderGpuProgramGLCore43: return level >= kGfxLevelCore43 && level <= kGfxLevelCore45;
        default: return false;
    }
}

// Gives the null renderer while no device exists. CheckGpuProgramUsable(type) then answers 0 for
// whatever type it is given, while CreateGpuProgram still returns null.
int CurrentRenderer()
{
    return IsGfxDevice() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNull;
}

// T has to be trivially copyable, as its raw bytes go into the stream. The copy goes through
// memcpy because the offset depends on what was written before and may not suit the alignment of
// T. The resize may move the storage, so callers keep offsets into the buffer, not pointers.
template<typename T>
void Append(dynamic_array<uint8_t>& buffer, const T& value)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(T), true);
    std::memcpy(buffer.data() + at, &value, sizeof(T));
}

void AppendBytes(dynamic_array<uint8_t>& buffer, const void* data, size_t size)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + size, true);
    std::memcpy(buffer.data() + at, data, size);
}

// Overwrites bytes that are already there, so at + sizeof(T) must not pass the buffer's size. It
// fills in counts whose place was reserved with a zero before their records were written.
template<typename T>
void WriteAt(dynamic_array<uint8_t>& buffer, size_t at, const T& value)
{
    std::memcpy(buffer.data() + at, &value, sizeof(T));
}

// Chooses between the two value sizes of the stream. An array of more than one element takes the
// matrix size even if its elements are not matrices: m_IsMatrix 0 with m_ArraySize 4 gives true.
// AppendValue, PrepareOverridingValues and SkipValueSection share this test; a different answer in
// one of them would shift everything read after that value.
bool IsValueParamMatrixSized(const ValueParameter& p)
{
    return p.m_IsMatrix || p.m_ArraySize > 1;
}

const BuiltinShaderParamValues* CurrentBuiltins()
{
    return IsGfxDevice() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr;
}

// Built-in ids read the device's values; an index outside its table reads as absent. The
// device's values when `name` is an id of the table tagged `tableTag` with `count` entries
// (its index in `index`), else null.
const BuiltinShaderParamValues* BuiltinTableEntry(int name, uint32_t tableTag, uint32_t count, uint32_t& index)
{
    const uint32_t tag = static_cast<uint32_t>(name) & kShaderPropBuiltinTagMask;
    index = static_cast<uint32_t>(name) & kShaderPropBuiltinIndexMask;
    const BuiltinShaderParamValues* values = CurrentBuiltins();
    return tag == tableTag && index < count ? values : nullptr;
}

// Leaves `out` untouched when it returns false, so the caller's default stands. False also covers
// a built-in id whose index is past the table or that is read without a device, which is why
// AppendValue still tests IsBuiltinPropertyId before it asks the property reader.
bool ReadBuiltinVector(int name, Vector4f& out)
{
    uint32_t index = 0;
    const BuiltinShaderParamValues* values = BuiltinTableEntry(name, kShaderPropBuiltinVectorTag, kShaderVecCount, index);
    if (values)
        out = values->GetVectorParam(index);
    return values != nullptr;
}

bool ReadBuiltinMatrix(int name, Matrix4x4f& out)
{
    uint32_t index = 0;
    const BuiltinShaderParamValues* values = BuiltinTableEntry(name, kShaderPropBuiltinMatrixTag, kShaderMatCount, index);
    if (values)
        out = values->GetMatrixParam(index);
    return values != nullptr;
}
}

void SetShaderPropertyReader(ShaderPropertyReader* reader) { s_PropertyReader = reader; }

namespace
{
ShaderPropertyNameInterner s_Interner = nullptr;
std::mutex s_FallbackNamesLock;
// Created on first use under s_FallbackNamesLock and never deleted, so it can still be used while
// static objects are being destroyed.
std::map<std::string, int>* s_FallbackNames = nullptr;
}

// Install the interner before any parameters are added. Ids already handed out by the fallback map
// stay in the parameters that hold them and are not translated to the interner's ids.
void SetShaderPropertyNameInterner(ShaderPropertyNameInterner interner) { s_Interner = interner; }

// Returns -1 for a null name, the value that InsertName and PrepareValues treat as no name.
// Without an interner, built-in names are tried first and become a table tag combined with an
// index; other names get a number from the fallback map, the same one each time.
int InternShaderPropertyName(const char* name)
{
    if (!name)
        return -1;
    if (s_Interner)
        return s_Interner(name);
    int index;
    if (IsVectorBuiltinParam(name, &index))
        return static_cast<int>(kShaderPropBuiltinVectorTag | index);
    if (IsMatrixBuiltinParam(name, &index))
        return static_cast<int>(kShaderPropBuiltinMatrixTag | index);
    if (IsTexEnvBuiltinParam(name, &index))
        return static_cast<int>(kShaderPropBuiltinTexEnvTag | index);
    std::lock_guard<std::mutex> lock(s_FallbackNamesLock);
    if (!s_FallbackNames)
        s_FallbackNames = new std::map<std::string, int>();
    auto it = s_FallbackNames->find(name);
    if (it != s_FallbackNames->end())
        return it->second;
    // Entries are never removed, so size + 1 is always unused: the first name gets 1, the second
    // 2.
    const int id = static_cast<int>(s_FallbackNames->size()) + 1;
    s_FallbackNames->emplace(name, id);
    return id;
}
ShaderPropertyReader* GetShaderPropertyReader() { return s_PropertyReader; }

TextureID ReadBuiltinTexture(const BuiltinShaderParamValues& values, int name, TextureDimension dimension)
{
    // Through the lookup like any texture: an empty slot, or one of another dimension than the
    // program samples, gives the default texture of the program's dimension.
    TextureID texture;
    // The sheets are null because a built-in id belongs to no material or global sheet. Without a
    // reader the slot's texture is returned as it is, with no check against `dimension`.
    if (s_PropertyReader)
        s_PropertyReader->GetTexture(nullptr, nullptr, name, dimension, texture);
    else
        texture = values.GetTexEnvParam(static_cast<uint32_t>(name) & kShaderPropBuiltinIndexMask).textureID;
    return texture;
}
void SetGLSLGpuProgramFactory(GpuProgramFactory factory) { s_GLSLFactory = factory; }
void SetMetalGpuProgramFactory(GpuProgramFactory factory) { s_MetalFactory = factory; }

int CheckGpuProgramUsable(ShaderGpuProgramType type)
{
    return CheckGpuProgramUsable(type, CurrentRenderer(), GetGraphicsCaps().gles.featureLevel);
}

// Returns 0 for usable and 1 for not usable. The renderer and level are the caller's, but the
// compatibility flags still come from the current graphics caps. The null renderer accepts every
// type.
int CheckGpuProgramUsable(ShaderGpuProgramType type, int renderer, int level)
{
    if (renderer == kGfxRendererNull)
        return 0;
    // This is the whole GL range of types. GLSLTypeUsable refuses those it has no case for, so
    // they give 1 on a GL renderer too.
    if (type >= 1 && type <= 22)
    {
        if (!IsGLESRenderer(renderer))
            return 1;
        return GLSLTypeUsable(type, level, GetGraphicsCaps().gles) ? 0 : 1;
    }
    if (type == kShaderGpuProgramMetalVS || type == kShaderGpuProgramMetalFS)
        return renderer == kGfxRendererMetal ? 0 : 1;
    // A type outside the GL and Metal values passes here; CreateGpuProgram is the one that reports
    // it.
    return 0;
}

// Null means that no program was made. Types known here but not buildable on this renderer, at
// this level or without a factory fail silently; only an unrecognised type logs an error.
GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    const int renderer = CurrentRenderer();
    if (type >= 2 && type <= 8)
    {
        if (!IsGLESRenderer(renderer) || !s_GLSLFactory)
            return nullptr;
        if (!GLSLTypeUsable(type, GetGraphicsCaps().gles.featureLevel, GetGraphicsCaps().gles))
            return nullptr;
        return s_GLSLFactory(type, code, output);
    }
    if (type == 1 || (type >= 9 && type <= 22))
        return nullptr;
    if (type == kShaderGpuProgramMetalVS || type == kShaderGpuProgramMetalFS)
        return renderer == kGfxRendererMetal && s_MetalFactory ? s_MetalFactory(type, code, output) : nullptr;
    ErrorString(kUnrecognisedGpuProgramTypeMessage);
    return nullptr;
}

// ---- ChannelAssigns ----

ChannelAssigns::ChannelAssigns()
{
    Clear();
}

void ChannelAssigns::Clear()
{
    m_TargetMap = 0;
    m_SourceMap = 0;
    // Filling the bytes with -1 sets each int8_t entry to -1, the mark of a target without a
    // source that Unbind tests for.
    std::memset(m_Channels, -1, sizeof(m_Channels));
}

// With kVertexCompNone as target, only the source's bit is set: the channel counts as needed
// though nothing receives it. Binding a target again replaces its source in m_Channels but leaves
// the earlier source's bit in m_SourceMap.
void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    if (target != kVertexCompNone && target >= 0 && target < kVertexCompCount)
    {
        m_Channels[target] = static_cast<int8_t>(source);
        m_TargetMap |= 1u << target;
    }
    if (source >= 0 && source < kShaderChannelCount)
        m_SourceMap |= 1u << source;
}

// Takes both maps as given and does not check them against `sources`. The caller has to pass maps
// that agree with the array, since operator== compares all three.
void ChannelAssigns::Assign(const int sources[kVertexCompCount], uint32_t targetMap, uint32_t sourceMap)
{
    for (int target = 0; target < kVertexCompCount; ++target)
        m_Channels[target] = static_cast<int8_t>(sources[target]);
    m_TargetMap = targetMap;
    m_SourceMap = sourceMap;
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    if (target < 0 || target >= kVertexCompCount)
        return;
    m_TargetMap &= ~(1u << target);
    m_Channels[target] = -1;
    // Several targets may read the same source, so its bit cannot simply be cleared with the
    // target. The map is rebuilt from the targets that remain: if two targets use channel 3 and
    // one is unbound, bit 3 stays set. A source that was bound to kVertexCompNone has no entry
    // here and loses its bit.
    m_SourceMap = 0;
    for (int i = 0; i < kVertexCompCount; ++i)
        if (m_Channels[i] >= 0)
            m_SourceMap |= 1u << m_Channels[i];
}

bool ChannelAssigns::operator==(const ChannelAssigns& o) const
{
    return m_TargetMap == o.m_TargetMap && m_SourceMap == o.m_SourceMap &&
           std::memcmp(m_Channels, o.m_Channels, sizeof(m_Channels)) == 0;
}

// Indexed by ShaderChannel, so the order has to follow that enum.
static const char* const kShaderChannelNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD",
                                                                      "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

ShaderChannel GetShaderChannelFromName(const std::string& name)
{
    std::string upper(name);
    // The cast to unsigned char is required: toupper is undefined for negative values other than
    // EOF, which a plain char can hold for non-ASCII text.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kShaderChannelNames[i])
            return ShaderChannel(i);
    return kShaderChannelNone;
}

const char* GetShaderChannelName(ShaderChannel channel)
{
    return (channel >= 0 && channel < kShaderChannelCount) ? kShaderChannelNames[channel] : "";
}

// ---- GpuProgramParameters ----

GpuProgramParameters::ValueParameterArray& GpuProgramParameters::GroupParams(int cbIndex)
{
    // Any index that names no constant buffer, -1 included, selects the loose values. A constant
    // buffer therefore has to be added before its members, or they land among the loose ones.
    if (cbIndex < 0 || cbIndex >= static_cast<int>(m_ConstantBuffers.size()))
        return m_ValueParams;
    return m_ConstantBuffers[cbIndex].m_ValueParams;
}

// Collects the names that property sheets have to supply. Built-in ids are left out because the
// device supplies their values.
static void InsertName(PropertyNamesSet* names, int name)
{
    if (names && name != -1 && !IsBuiltinPropertyId(name))
        names->Insert(name);
}

void GpuProgramParameters::AddVectorParam(int index, ShaderParamType type, int dim, const char* name, int cbIndex,
                                          PropertyNamesSet* names, int arraySize)
{
    const int id = InternShaderPropertyName(name);
    ValueParameter p;
    p.m_Name = id;
    p.m_Index = index;
    p.m_ArraySize = arraySize;
    p.m_Type = type;
    p.m_RowCount = 1;
    // The column count later selects the read: 1 goes through the float lookup, anything else
    // through the vector lookup, unless the array size makes the value matrix-sized.
    p.m_ColCount = static_cast<uint8_t>(dim);
    p.m_IsMatrix = 0;
    GroupParams(cbIndex).push_back(p);
    m_Status = kStatusChanged;
    InsertName(names, id);
}

void GpuProgramParameters::AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int cols, int cbIndex,
                                          PropertyNamesSet* names, int arraySize)
{
    // The key ties a built-in matrix to the constant buffer it lies in, by name and size; 0 stands
    // for the loose values.
    ConstantBufferKey key = 0;
    if (cbIndex >= 0 && cbIndex < static_cast<int>(m_ConstantBuffers.size()))
        key = MakeConstantBufferKey(m_ConstantBuffers[cbIndex].m_Name, m_ConstantBuffers[cbIndex].m_Size);
    m_Status = kStatusChanged;
    // A matrix accepted here is kept by m_BuiltinParams alone. It gets no ValueParameter, so
    // PrepareValues writes no record for it, and its name does not enter `names`.
    if (m_BuiltinParams.CheckMatrixParam(name, index, rows, cols, key))
        return;
    const int id = InternShaderPropertyName(name);
    ValueParameter p;
    p.m_Name = id;
    p.m_Index = index;
    p.m_ArraySize = arraySize;
    p.m_Type = type;
    p.m_RowCount = static_cast<uint8_t>(rows);
    p.m_ColCount = static_cast<uint8_t>(cols);
    p.m_IsMatrix = 1;
    GroupParams(cbIndex).push_back(p);
    InsertName(names, id);
}

void GpuProgramParameters::AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim,
                                           PropertyNamesSet* names)
{
    const int id = InternShaderPropertyName(name);
    TextureParameter t;
    t.m_Name = id;
    t.m_Index = index;
    t.m_SamplerIndex = samplerIndex;
    t.m_Dim = dim;
    m_TextureParams.push_back(t);
    m_Status = kStatusChanged;
    InsertName(names, id);
}

void GpuProgramParameters::AddImageParam(int unit, const char* name, PropertyNamesSet* names)
{
    ImageParameter image;
    image.m_Name = InternShaderPropertyName(name);
    image.m_Index = unit;
    m_ImageParams.push_back(image);
    m_Status = kStatusChanged;
    InsertName(names, image.m_Name);
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, PropertyNamesSet* names, int value0, int value1)
{
    if (index >= kGpuProgramBufferBindings)
    {
        ErrorString(Format(kBufferBindingOutOfRangeMessage, name, index, kGpuProgramBufferBindings - 1));
        return;
    }
    const int id = InternShaderPropertyName(name);
    BufferParameter b;
    b.m_Name = id;
    b.m_Index = index;
    b.m_Value0 = value0;
    b.m_Value1 = value1;
    // On GL renderers the position in m_BufferParams is the binding itself. Adding binding 3 to an
    // empty list first creates entries 0 to 3 and then overwrites entry 3; adding the same binding
    // again replaces it. Other renderers keep the entries in the order they were added, with the
    // binding in m_Index.
    if (IsGLESRenderer(CurrentRenderer()))
    {
        if (index < 0)
            return;
        while (static_cast<int>(m_BufferParams.size()) < index + 1)
            m_BufferParams.push_back(BufferParameter{-1, 0, -1, -1});
        m_BufferParams[index] = b;
    }
    else
        m_BufferParams.push_back(b);
    m_Status = kStatusChanged;
    InsertName(names, id);
}

// The returned index is the cbIndex to pass when adding this buffer's members. It stays valid
// because buffers are only appended here and MakeReady sorts their members, not the buffers.
int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindIndex)
{
    ConstantBuffer cb;
    cb.m_Name = InternShaderPropertyName(name);
    cb.m_Size = size;
    cb.m_BindIndex = bindIndex;
    m_ConstantBuffers.push_back(cb);
    m_Status = kStatusChanged;
    return static_cast<int>(m_ConstantBuffers.size()) - 1;
}

// Applies to the value added last, so call it right after that Add. Once MakeReady has sorted the
// group, the last element may be another value.
void GpuProgramParameters::SetLastValueArraySize(int cbIndex, int arraySize)
{
    ValueParameterArray& group = GroupParams(cbIndex);
    if (!group.empty())
        group.back().m_ArraySize = arraySize;
}

void GpuProgramParameters::MakeReady()
{
    if (m_Status != kStatusChanged)
    {
        m_Status = kStatusReady;
        return;
    }
    // Rebuilt from nothing, because sorting moves the values and old positions would point at the
    // wrong ones. The indices in a prepared buffer are positions after this sort, so a buffer
    // written before a later Add may no longer match the parameters.
    m_NamedParams.clear();
    auto addGroup = [this](ValueParameterArray& params, uint32_t group) {
        std::stable_sort(params.begin(), params.end());
        // Packs the group into the low 16 bits and the position into the high 16. The third value
        // (i = 2) of constant buffer 1 becomes 0x00020001, and the first loose value 0x0000FFFF.
        // Both parts must fit 16 bits, and no constant buffer may have index 0xFFFF.
        for (size_t i = 0; i < params.size(); ++i)
            m_NamedParams.push_back(NameToValueIndex{params[i].m_Name, group | (static_cast<uint32_t>(i) << 16)});
    };
    addGroup(m_ValueParams, 0xFFFF);
    for (size_t i = 0; i < m_ConstantBuffers.size(); ++i)
        addGroup(m_ConstantBuffers[i].m_ValueParams, static_cast<uint32_t>(i));
    // The stable sort keeps entries of equal name in the order they were added: the loose value
    // first, then those of the constant buffers by index.
    std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
                     [](const NameToValueIndex& a, const NameToValueIndex& b) { return a.name < b.name; });
    m_Status = kStatusReady;
}

const GpuProgramParameters::ValueParameterArray& GpuProgramParameters::GetValueParams()
{
    if (m_Status == kStatusChanged)
        MakeReady();
    return m_ValueParams;
}

namespace
{
// The value sections of a program's buffer in their order: the loose values, then each constant
// buffer's, each section closed by the end marker.
template<class ConstantBuffers, class WriteValues>
void WriteValueSections(dynamic_array<uint8_t>& buffer, const std::vector<ValueParameter>& loose,
                        const ConstantBuffers& constantBuffers, WriteValues writeValues)
{
    writeValues(loose);
    Append<int32_t>(buffer, kGpuParamEndMarker);
    for (const auto& cb : constantBuffers)
    {
        writeValues(cb.m_ValueParams);
        Append<int32_t>(buffer, kGpuParamEndMarker);
    }
}

// Appends one value record; returns where the value went.
size_t AppendValue(dynamic_array<uint8_t>& buffer, int paramIndex, const ValueParameter& p,
                   const ShaderPropertySheet* local, const ShaderPropertySheet* global, ShaderPropertyReader::Found& found,
                   int& builtinSource)
{
    Append<int32_t>(buffer, paramIndex);
    const size_t valueAt = buffer.size();
    // Zero is a valid index in the built-in tables, so -1 marks a value that did not come from the
    // device.
    builtinSource = -1;
    found = ShaderPropertyReader::Found();
    if (IsValueParamMatrixSized(p))
    {
        Matrix4x4f m;  // identity when absent
        if (ReadBuiltinMatrix(p.m_Name, m))
            builtinSource = static_cast<int>(static_cast<uint32_t>(p.m_Name) & kShaderPropBuiltinIndexMask);
        else if (!IsBuiltinPropertyId(p.m_Name) && s_PropertyReader)
            found = s_PropertyReader->GetMatrix(local, global, p.m_Name, m);
        AppendBytes(buffer, m.m_Data, kGpuParamMatrixBytes);
    }
    else if (p.m_ColCount == 1)
    {
        float f = 0.0f;
        Vector4f v;
        if (ReadBuiltinVector(p.m_Name, v))
        {
            f = v.x;
            builtinSource = static_cast<int>(static_cast<uint32_t>(p.m_Name) & kShaderPropBuiltinIndexMask);
        }
        else if (!IsBuiltinPropertyId(p.m_Name) && s_PropertyReader)
            found = s_PropertyReader->GetFloat(local, global, p.m_Name, f);
        // A float fills a whole vector slot, padded with zeros, so that readers need to know only
        // two value sizes.
        const float value[4] = {f, 0.0f, 0.0f, 0.0f};
        AppendBytes(buffer, value, kGpuParamVectorBytes);
    }
    else
    {
        Vector4f v;
        if (ReadBuiltinVector(p.m_Name, v))
            builtinSource = static_cast<int>(static_cast<uint32_t>(p.m_Name) & kShaderPropBuiltinIndexMask);
        else if (!IsBuiltinPropertyId(p.m_Name) && s_PropertyReader)
            found = s_PropertyReader->GetVector(local, global, p.m_Name, v);
        AppendBytes(buffer, v.GetPtr(), kGpuParamVectorBytes);
    }
    return valueAt;
}
}

// Appends to `buffer` without clearing it. The layout is: the loose values as index and value, an
// end marker, the same for each constant buffer, a texture count with its records, then pairs of
// buffer position and compute buffer id, and a last end marker. With `patchInfo`, values that may
// differ at replay are listed so they can be overwritten in place.
void GpuProgramParameters::PrepareValues(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                         dynamic_array<uint8_t>& buffer, size_t baseOffset, GfxPatchInfo* patchInfo,
                                         bool* outMissingTexture)
{
    if (m_Status == kStatusChanged)
        MakeReady();
    if (outMissingTexture)
        *outMissingTexture = false;

    WriteValueSections(buffer, m_ValueParams, m_ConstantBuffers, [&](const ValueParameterArray& params) {
        for (size_t i = 0; i < params.size(); ++i)
        {
            const ValueParameter& p = params[i];
            ShaderPropertyReader::Found found;
            int builtinSource;
            const size_t at = AppendValue(buffer, static_cast<int>(i), p, local, global, found, builtinSource);
            // A value from the local sheet is fixed, so it needs no patch. All others get one,
            // even a value found nowhere, which is listed with source -1.
            if (patchInfo && found.where != ShaderPropertyReader::kFoundLocal)
            {
                GfxPatch patch;
                patch.source = builtinSource >= 0 ? builtinSource : (found.where == ShaderPropertyReader::kFoundGlobal ? found.source : -1);
                patch.name = p.m_Name;
                // The offset points at the value, past its index. For the first value in an empty
                // buffer, the int32 index fills bytes 0 to 3 and `at` is 4; with a baseOffset of
                // 128 the patch holds 132.
                patch.bufferOffset = at + baseOffset;
                std::vector<GfxPatch>& list =
                    IsValueParamMatrixSized(p) ? patchInfo->matrices : (p.m_ColCount == 1 ? patchInfo->floats : patchInfo->vectors);
                list.push_back(patch);
            }
        }
    });

    // Textures: the count is patched in once known.
    const size_t countAt = buffer.size();
    Append<int32_t>(buffer, 0);
    int32_t count = 0;
    for (const TextureParameter& t : m_TextureParams)
    {
        GfxTextureParam record;
        record.textureUnit = t.m_Index;
        record.samplerUnit = t.m_SamplerIndex;
        ShaderPropertyReader::Found found;
        int builtinSource = -1;
        const uint32_t tag = static_cast<uint32_t>(t.m_Name) & kShaderPropBuiltinTagMask;
        const uint32_t index = static_cast<uint32_t>(t.m_Name) & kShaderPropBuiltinIndexMask;
        if (t.m_Name != -1 && tag == kShaderPropBuiltinTexEnvTag && index < kShaderTexEnvCount && CurrentBuiltins())
        {
            record.texture = ReadBuiltinTexture(*CurrentBuiltins(), t.m_Name, t.m_Dim);
            builtinSource = static_cast<int>(index);
        }
        else if (!IsBuiltinPropertyId(t.m_Name) && s_PropertyReader)
            found = s_PropertyReader->GetTexture(local, global, t.m_Name, t.m_Dim, record.texture);
        // Unlike a value patch, a texture patch points at the start of the whole record, so it
        // also carries the units and dimension needed to write the record again.
        const size_t at = buffer.size();
        Append(buffer, record);
        ++count;
        // Built-in textures never count as missing. With no property reader, every other texture
        // does.
        if (builtinSource < 0 && found.where == ShaderPropertyReader::kNotFound && outMissingTexture)
            *outMissingTexture = true;
        // A texture found nowhere has nothing a replay could read again: only global and
        // built-in textures are patched.
        if (patchInfo && (builtinSource >= 0 || found.where == ShaderPropertyReader::kFoundGlobal))
        {
            GfxPatch patch;
            patch.source = builtinSource >= 0 ? builtinSource : found.source;
            patch.name = builtinSource >= 0 ? static_cast<int>(kShaderPropBuiltinTexEnvTag | index) : t.m_Name;
            patch.bufferOffset = at + baseOffset;
            patch.textureUnit = t.m_Index;
            patch.samplerUnit = t.m_SamplerIndex;
            patch.textureDim = t.m_Dim;
            patchInfo->textures.push_back(patch);
        }
    }
    WriteAt<int32_t>(buffer, countAt, count);

    // The first number is the position in m_BufferParams, which equals the binding only on GL
    // renderers. Every entry is written, fillers and unknown buffers included, with id 0 when
    // nothing was looked up or found. There is no count: the end marker closes the list.
    for (size_t j = 0; j < m_BufferParams.size(); ++j)
    {
        ComputeBufferID id;
        if (s_PropertyReader && m_BufferParams[j].m_Name != -1)
            id = s_PropertyReader->GetComputeBuffer(local, global, m_BufferParams[j].m_Name);
        Append<int32_t>(buffer, static_cast<int32_t>(j));
        Append<int32_t>(buffer, id.m_ID);
    }
    Append<int32_t>(buffer, kGpuParamEndMarker);
}

// Writes the same sections as PrepareValues but only for what `sheet` holds, and without the
// compute buffer pairs. This is why each value carries its index: if only the third of four loose
// values is in the sheet, the section is index 2, its value and the end marker. Built-in values
// are not read from the device here.
void GpuProgramParameters::PrepareOverridingValues(const ShaderPropertySheet* sheet, dynamic_array<uint8_t>& buffer)
{
    if (m_Status == kStatusChanged)
        MakeReady();
    ShaderPropertyReader* reader = s_PropertyReader;
    WriteValueSections(buffer, m_ValueParams, m_ConstantBuffers, [&](const ValueParameterArray& params) {
        for (size_t i = 0; i < params.size(); ++i)
        {
            const ValueParameter& p = params[i];
            // Without a reader each section shrinks to its end marker and the texture count stays
            // 0, so the stream can still be walked.
            if (!reader)
                break;
            if (IsValueParamMatrixSized(p))
            {
                Matrix4x4f m;
                if (reader->SheetHasMatrix(sheet, p.m_Name, m))
                {
                    Append<int32_t>(buffer, static_cast<int32_t>(i));
                    AppendBytes(buffer, m.m_Data, kGpuParamMatrixBytes);
                }
            }
            else if (p.m_ColCount == 1)
            {
                float f;
                if (reader->SheetHasFloat(sheet, p.m_Name, f))
                {
                    Append<int32_t>(buffer, static_cast<int32_t>(i));
                    const float value[4] = {f, 0.0f, 0.0f, 0.0f};
                    AppendBytes(buffer, value, kGpuParamVectorBytes);
                }
            }
            else
            {
                Vector4f v;
                if (reader->SheetHasVector(sheet, p.m_Name, v))
                {
                    Append<int32_t>(buffer, static_cast<int32_t>(i));
                    AppendBytes(buffer, v.GetPtr(), kGpuParamVectorBytes);
                }
            }
        }
    });
    const size_t countAt = buffer.size();
    Append<int32_t>(buffer, 0);
    int32_t count = 0;
    for (const TextureParameter& t : m_TextureParams)
    {
        TextureID id;
        // A texture that the sheet names but whose id is 0 is left out, so it does not override
        // what was set before.
        if (reader && reader->SheetHasTexture(sheet, t.m_Name, t.m_Dim, id) && id.IsValid())
        {
            GfxTextureParam record;
            record.textureUnit = t.m_Index;
            record.samplerUnit = t.m_SamplerIndex;
            record.texture = id;
            Append(buffer, record);
            ++count;
        }
    }
    WriteAt<int32_t>(buffer, countAt, count);
    Append<int32_t>(buffer, kGpuParamEndMarker);
}

// Returns the address just past the section's end marker. `params` must be the sorted list of the
// same group that the section was written from, because the stream stores no sizes: each index is
// looked up there to learn how far to step. The buffer's length is not known here, so the marker
// has to be present.
const uint8_t* SkipValueSection(const uint8_t* buffer, const std::vector<ValueParameter>& params)
{
    for (;;)
    {
        int32_t index;
        std::memcpy(&index, buffer, sizeof(index));
        buffer += sizeof(index);
        if (index == kGpuParamEndMarker)
            return buffer;
        const bool big = index >= 0 && index < static_cast<int>(params.size()) && IsValueParamMatrixSized(params[index]);
        buffer += big ? kGpuParamMatrixBytes : kGpuParamVectorBytes;
    }
}

// Expects `buffer` at the texture count, after every value section has been consumed. Returns the
// address behind the last record, where the compute buffer pairs or the end marker follow. A count
// of 0 makes no device call.
const uint8_t* SetTextureParametersOnGfxDevice(const uint8_t* buffer, GfxDevice& device, ShaderType stage,
                                               const GpuProgramParameters&)
{
    int32_t count;
    std::memcpy(&count, buffer, sizeof(count));
    buffer += sizeof(count);
    if (count > 0)
    {
        // The records may sit unaligned in the byte stream: copy them out.
        GfxTextureParam local[32];
        std::vector<GfxTextureParam> heap;
        GfxTextureParam* records = local;
        // Up to 32 records fit on the stack; only a larger count allocates.
        if (count > 32)
        {
            heap.resize(count);
            records = heap.data();
        }
        std::memcpy(records, buffer, sizeof(GfxTextureParam) * count);
        device.SetTextures(stage, count, records);
        buffer += sizeof(GfxTextureParam) * count;
    }
    return buffer;
}

// ---- CreateGpuProgramOutput ----

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    // This object owns both, and deleting a null pointer does nothing, so it does not matter
    // whether either was created.
    delete m_Params;
    delete m_ChannelAssigns;
}

// Creates the parameters on the first call and returns the same object afterwards, so several
// stages of a factory can add to one set.
GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    if (!m_Params)
        m_Params = new GpuProgramParameters();
    return *m_Params;
}

ChannelAssigns& CreateGpuProgramOutput::CreateChannelAssigns()
{
    if (!m_ChannelAssigns)
        m_ChannelAssigns = new ChannelAssigns();
    return *m_ChannelAssigns;
}

// ---- GLSL helpers ----

namespace glsl
{
// Returns the bodies of all `#ifdef defineName` blocks joined together and puts the text around
// them into `remainder`. For X and the source "a #ifdef X b #endif c" the result is " b " and the
// remainder "a  c"; the directives themselves go to neither. An #else inside a block gets no
// special treatment and stays in the body.
std::string ExtractDefineBlock(const std::string& defineName, const std::string& source, std::string* remainder)
{
    const std::string marker = "#ifdef " + defineName;
    std::string result;
    size_t copiedUpTo = 0;  // start of the source text not yet given to the remainder
    bool extracted = false;
    size_t pos = 0;
    for (;;)
    {
        size_t found = source.find(marker, pos);
        if (found == std::string::npos)
            break;
        const size_t afterMarker = found + marker.size();
        // Whitespace must follow the name, so a search for FOO does not stop at FOOBAR. A marker
        // at the very end of the source has no body and is passed over too.
        if (afterMarker >= source.size() || !std::strchr("\t\n\v\f\r ", source[afterMarker]))
        {
            pos = afterMarker;
            continue;
        }
        int depth = 1;
        size_t scan = afterMarker;
        size_t endifAt = std::string::npos;
        while (depth > 0)
        {
            // "#if" also matches #ifdef and #ifndef, so every nested conditional raises the depth
            // and its #endif is not taken for the end of this block.
            const size_t nextIf = source.find("#if", scan);
            const size_t nextEndif = source.find("#endif", scan);
            if (nextEndif == std::string::npos)
                break;
            if (nextIf != std::string::npos && nextIf < nextEndif)
            {
                ++depth;
                scan = nextIf + 3;
            }
            else
            {
                --depth;
                if (depth == 0)
                    endifAt = nextEndif;
                scan = nextEndif + 6;
            }
        }
        // A block without its #endif ends the search. Nothing of it is extracted, and its text
        // stays in the remainder, as copiedUpTo has not moved.
        if (endifAt == std::string::npos)
            break;
        result.append(source, afterMarker, endifAt - afterMarker);
        if (remainder)
            remainder->append(source, copiedUpTo, found - copiedUpTo);
        copiedUpTo = endifAt + 6;
        extracted = true;
        pos = copiedUpTo;
    }
    if (remainder)
    {
        // With nothing extracted, `remainder` is replaced by the whole source. Otherwise the
        // pieces have been appended to what the string held on entry, so pass an empty one.
        if (!extracted)
            *remainder = source;
        else
            remainder->append(source, copiedUpTo, std::string::npos);
    }
    return result;
}
}

bool IsShaderParameterArray(const char* name, size_t nameLength, int arraySize, bool* isArrayName)
{
    // At least one character must precede the suffix: "a[0]" is an array name, "[0]" alone is not.
    // The length is passed in, so `name` need not end with a null there. An array of size 1 is
    // recognised only by this suffix.
    const bool arrayName = nameLength >= 4 && std::strncmp(name + nameLength - 3, "[0]", 3) == 0;
    if (isArrayName)
        *isArrayName = arrayName;
    return arraySize > 1 || arrayName;
}

// ---- VertexDeclarationCache ----

VertexDeclaration* VertexDeclarationCache::GetVertexDecl(const VertexChannelsInfo& info)
{
    // Each distinct channel layout is created once and then shared. The cache keeps ownership:
    // callers must not destroy the result or use it after Clear.
    auto it = m_Map.find(info);
    if (it != m_Map.end())
        return it->second;
    VertexDeclaration* decl = CreateVertexDeclaration(info);
    m_Map.emplace(info, decl);
    return decl;
}

// Destroys every declaration handed out, so nothing may still refer to one. Emptying the map
// afterwards keeps later lookups from returning destroyed declarations.
void VertexDeclarationCache::Clear()
{
    for (auto& entry : m_Map)
        DestroyVertexDeclaration(entry.second);
    m_Map.clear();
}
