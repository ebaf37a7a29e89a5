/*
 * Stores named shader values in parallel arrays of names, offsets and flags, grouped into one run
 * per type by m_Ranges, plus a byte buffer with the values. Setters find or add a name and write
 * at its offset. New values go to the buffer's end, so offsets stay valid while positions and
 * references may not. Textures link by offset to helper vectors for placement, texel size and
 * decoding. Colour-flagged values are stored linear when the linear space is active, and the sRGB
 * getters convert them back. A sheet can be hashed and moved through one flat block.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/MurmurHash2A.h"
#include "Runtime/Shaders/ShaderParser/ParserShader.h"

using DuvoraDod::FastPropertyName;

namespace
{
// Bytes per value, indexed by PropertyType. SerializeFromExternal checks offsets against these, so
// they must match the sizes the setters reserve, including sizeof(TextureProperty) for textures.
const size_t kValueSize[ShaderPropertySheet::kPropertyTypeCount] = {4, 16, 64, 28, 4};

bool IsLinear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
size_t Pad4(size_t n)
{
    return (n + 3) & ~(size_t)3;
}

// Snapping keeps "no placement" exact, so a sheet compares and hashes equal after a round trip
// through float arithmetic.
constexpr float kPlacementEpsilon = 1e-6f;
} // namespace

Vector4f GetTextureDecodeValues(int usageMode, int colorSpace)
{
    return TextureDecodeValues(usageMode, colorSpace == 1);
}

// The sRGB decode curve up to 1, then a plain power of 2.2 for brighter values: 0.5 gives about
// 0.214 and 2 gives about 4.59. Negative input takes the straight segment and keeps its sign.
float ShaderGammaToLinear(float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return powf((v + 0.055f) / 1.055f, 2.4f);
    if (v == 1.0f)
        return 1.0f;
    return powf(v, 2.2f);
}

// Inverse of ShaderGammaToLinear for values from 0 up, with the breakpoint at 0.04045 / 12.92,
// about 0.0031308. Negative input becomes 0, so a negative colour does not survive a round trip.
float ShaderLinearToGamma(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return v * 12.92f;
    if (v < 1.0f)
        return 1.055f * powf(v, 0.41666667f) - 0.055f;
    if (v == 1.0f)
        return 1.0f;
    return powf(v, 0.45454547f);
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelIdentifier label)
    : m_Names(label), m_Offsets(label), m_Flags(label), m_Values(label), m_Hash(0)
{
    std::memset(m_Ranges, 0, sizeof(m_Ranges));
}

// Copies the contents, stored hash included, into arrays that use the new sheet's own memory
// label.
ShaderPropertySheet::ShaderPropertySheet(MemLabelIdentifier label, const ShaderPropertySheet& other)
    : m_Names(other.m_Names, label), m_Offsets(other.m_Offsets, label), m_Flags(other.m_Flags, label), m_Values(other.m_Values, label), m_Hash(other.m_Hash)
{
    std::memcpy(m_Ranges, other.m_Ranges, sizeof(m_Ranges));
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Without this check, assign would read from the same arrays it is overwriting.
    if (&other == this)
        return;
    std::memcpy(m_Ranges, other.m_Ranges, sizeof(m_Ranges));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Flags.assign(other.m_Flags.begin(), other.m_Flags.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Hash = other.m_Hash;
}

// Both modes leave an empty sheet with hash 0; keepMemory suits a sheet that is about to be
// refilled.
void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::memset(m_Ranges, 0, sizeof(m_Ranges));
    m_Hash = 0;
    if (keepMemory)
    {
        m_Names.clear_keep_memory();
        m_Offsets.clear_keep_memory();
        m_Flags.clear_keep_memory();
        m_Values.clear_keep_memory();
    }
    else
    {
        m_Names.clear();
        m_Offsets.clear();
        m_Flags.clear();
        m_Values.clear();
    }
}

// A valueBytes of 0 leaves the value buffer's capacity alone.
void ShaderPropertySheet::ReservePropertyCount(size_t count, size_t valueBytes)
{
    m_Names.reserve(count);
    m_Offsets.reserve(count);
    m_Flags.reserve(count);
    if (valueBytes > 0)
        m_Values.reserve(valueBytes);
}

// Chains the four arrays, each hash seeding the next. Names and offsets follow the order of
// insertion, so two sheets with equal values added in a different order can hash differently. The
// setters do not touch m_Hash, so call this after changes and before relying on the stored hash.
uint32_t ShaderPropertySheet::ComputeHash()
{
    size_t count = (size_t)GetPropertyCount();
    if (count == 0)
    {
        m_Hash = 0;
        return 0;
    }
    uint32_t h = MurmurHash2A(m_Names.data(), count * sizeof(int32_t), kShaderHashSeed);
    h = MurmurHash2A(m_Offsets.data(), count * sizeof(int32_t), h);
    h = MurmurHash2A(m_Flags.data(), count, h);
    h = MurmurHash2A(m_Values.data(), m_Values.size(), h);
    m_Hash = h;
    return h;
}

// Searches only the run of the given type, so one name can exist once as a float and again as a
// vector. The result is a position in the parallel arrays, not an offset into the values.
int ShaderPropertySheet::FindPosition(FastPropertyName name, PropertyType type) const
{
    for (int i = m_Ranges[type], end = m_Ranges[type + 1]; i < end; ++i)
        if (m_Names[i] == name)
            return i;
    return -1;
}

bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (int i = 0, n = GetPropertyCount(); i < n; ++i)
        if (m_Names[i] == name)
            return true;
    return false;
}

// Inserts at the end of the type's run and moves the bounds of the later runs up by one. With
// ranges {0, 2, 3, 3, 3, 3}, adding to the type at index 1 uses position 3 and leaves {0, 2, 4, 4,
// 4, 4}. The value space is appended and zeroed, so existing offsets hold, but positions of later
// types shift and pointers into the buffer may go stale. Duplicates are not checked: the caller
// must know that the name is absent from this type.
int ShaderPropertySheet::AddNewProperty(FastPropertyName name, PropertyType type, size_t valueSize, uint8_t flags)
{
    int position = m_Ranges[type + 1];
    for (int k = type + 1; k <= kPropertyTypeCount; ++k)
        ++m_Ranges[k];
    int offset = (int)m_Values.size();
    m_Names.insert(m_Names.begin() + position, name);
    m_Offsets.insert(m_Offsets.begin() + position, offset);
    m_Flags.insert(m_Flags.begin() + position, flags);
    m_Values.resize_initialized(m_Values.size() + valueSize, 0);
    return offset;
}

// The colour flag is sticky: a call with isColor sets it on an existing entry, and a call without
// it does not clear it.
int ShaderPropertySheet::GetOrAddProperty(FastPropertyName name, PropertyType type, size_t valueSize, bool isColor, bool& added)
{
    int position = FindPosition(name, type);
    if (position >= 0)
    {
        added = false;
        if (isColor)
            m_Flags[position] |= kGammaColor;
        return position;
    }
    added = true;
    AddNewProperty(name, type, valueSize, isColor ? kGammaColor : 0);
    // The new entry went in last in its run and the bound has already moved up, so its position is
    // one below the bound.
    return m_Ranges[type + 1] - 1;
}

// Takes a position, not an offset, because it needs the flags too. The conversion assumes the
// colour space that was active when the value was written.
float ShaderPropertySheet::GetFloatValueInsRGBSpace(int position) const
{
    float v = GetFloat(m_Offsets[position]);
    if ((m_Flags[position] & kGammaColor) != 0 && IsLinear())
        v = ShaderLinearToGamma(v);
    return v;
}

// Converts x, y and z only; w is stored and returned unconverted.
Vector4f ShaderPropertySheet::GetVectorValueInsRGBSpace(int position) const
{
    Vector4f v = GetVector(m_Offsets[position]);
    if ((m_Flags[position] & kGammaColor) != 0 && IsLinear())
    {
        v.x = ShaderLinearToGamma(v.x);
        v.y = ShaderLinearToGamma(v.y);
        v.z = ShaderLinearToGamma(v.z);
    }
    return v;
}

// A negative offset marks a texture without a placement vector and reads as scale 1 and offset 0.
Vector4f ShaderPropertySheet::GetTextureScaleAndOffsetValue(int offset) const
{
    if (offset < 0)
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    return GetVector(offset);
}

void ShaderPropertySheet::SetFloat(FastPropertyName name, float value, bool isColor)
{
    bool added;
    int position = GetOrAddProperty(name, kFloat, 4, isColor, added);
    // Tests the stored flag, not isColor, so a property once set as a colour keeps being converted
    // by later plain calls. In the linear space, 0.5 is stored as about 0.214.
    if ((m_Flags[position] & kGammaColor) != 0 && IsLinear())
        value = ShaderGammaToLinear(value);
    *(float*)(m_Values.data() + m_Offsets[position]) = value;
}

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, bool isColor)
{
    bool added;
    int position = GetOrAddProperty(name, kVector, 16, isColor, added);
    Vector4f v = value;
    if ((m_Flags[position] & kGammaColor) != 0 && IsLinear())
    {
        v.x = ShaderGammaToLinear(v.x);
        v.y = ShaderGammaToLinear(v.y);
        v.z = ShaderGammaToLinear(v.z);
    }
    WriteVector(m_Offsets[position], v);
}

// Changes one component and keeps the other three. A missing vector is first created from
// defaultValue, so those three have defined contents; a component outside 0 to 3 is ignored.
void ShaderPropertySheet::SetVectorIndexed(FastPropertyName name, int component, float value, const Vector4f& defaultValue, bool isColor)
{
    if (component < 0 || component > 3)
        return;
    int position = FindPosition(name, kVector);
    if (position < 0)
    {
        SetVector(name, defaultValue, isColor);
        position = FindPosition(name, kVector);
    }
    else if (isColor)
        m_Flags[position] |= kGammaColor;
    // Component 3 is exempt, matching SetVector, which leaves w unconverted.
    if ((m_Flags[position] & kGammaColor) != 0 && IsLinear() && component < 3)
        value = ShaderGammaToLinear(value);
    ((float*)(m_Values.data() + m_Offsets[position]))[component] = value;
}

void ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    bool added;
    int position = GetOrAddProperty(name, kMatrix, 64, false, added);
    std::memcpy(m_Values.data() + m_Offsets[position], value.GetPtr(), 64);
}

void ShaderPropertySheet::SetComputeBuffer(FastPropertyName name, ComputeBufferID buffer)
{
    bool added;
    int position = GetOrAddProperty(name, kBuffer, 4, false, added);
    std::memcpy(m_Values.data() + m_Offsets[position], &buffer, 4);
}

// Returns the value offset of the vector named after the texture plus a suffix, so a texture
// "_MainTex" with "_ST" uses "_MainTex_ST". If a vector of that name already exists, it is adopted
// with its value and flagged; otherwise a zeroed one is added. Adding may move the value buffer,
// so references from TextureAt must be fetched again afterwards.
int ShaderPropertySheet::CreateTextureAuxProperty(FastPropertyName textureName, const char* suffix)
{
    std::string text = std::string(textureName.GetName()) + suffix;
    FastPropertyName auxName(DuvoraDod::GetFastPropertyIndexByName(text.c_str()));
    int position = FindPosition(auxName, kVector);
    if (position >= 0)
    {
        m_Flags[position] |= kTextureAuxiliary;
        return m_Offsets[position];
    }
    return AddNewProperty(auxName, kVector, 16, kTextureAuxiliary);
}

// Appends a texture record with its helper vectors set to neutral values; a null info gives an
// empty slot. A fresh texture takes 3 * 16 + 28 = 76 value bytes. The name must not yet have a
// texture entry, since AddNewProperty would add a second one.
int ShaderPropertySheet::AddTextureFromInfo(FastPropertyName name, const DuvoraDod::ParserTextureProperty* info)
{
    DuvoraDod::TexEnv env = info != nullptr ? DuvoraDod::MakeTexEnv(*info) : DuvoraDod::MakeEmptyTexEnv();
    int st = CreateTextureAuxProperty(name, "_ST");
    WriteVector(st, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    int texelSize = CreateTextureAuxProperty(name, "_TexelSize");
    WriteVector(texelSize, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    int hdr = CreateTextureAuxProperty(name, "_HDR");
    WriteVector(hdr, GetTextureDecodeValues(0, 0));
    int offset = AddNewProperty(name, kTexture, sizeof(TextureProperty), 0);
    // Taken only after the last addition, because growing the buffer would invalidate the
    // reference; the three offsets collected before stay correct.
    TextureProperty& property = TextureAt(offset);
    property.texEnv = env;
    property.scaleOffsetValue = st;
    property.texelSizeValue = texelSize;
    property.hdrDecodeValue = hdr;
    return offset;
}

// The returned reference points into the value buffer and lasts only until the next property is
// added.
ShaderPropertySheet::TextureProperty& ShaderPropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
{
    int offset = FindPropertyOffset(name, kTexture);
    if (offset < 0)
        offset = AddTextureFromInfo(name, nullptr);
    return TextureAt(offset);
}

// Rewrites the slot, texel size and decode vectors from the texture, or resets them when it is
// null; the placement vector is left alone. With scaled false, the unscaled id and the data size
// replace the scaled id and the GL size, while the texel width and height are the same in both
// cases.
void ShaderPropertySheet::UpdateTextureInfo(int textureOffset, FastPropertyName name, const ShaderTextureInfo* texture, bool scaled)
{
    // Auxiliary vectors first: adding one may move the value buffer.
    if (TextureAt(textureOffset).texelSizeValue < 0)
    {
        // The offset goes through a local so that the vector is added before TextureAt forms its
        // reference; within a single assignment the reference might be formed first and go stale.
        int created = CreateTextureAuxProperty(name, "_TexelSize");
        TextureAt(textureOffset).texelSizeValue = created;
    }
    if (TextureAt(textureOffset).hdrDecodeValue < 0)
    {
        int created = CreateTextureAuxProperty(name, "_HDR");
        TextureAt(textureOffset).hdrDecodeValue = created;
    }
    TextureProperty& property = TextureAt(textureOffset);
    if (texture != nullptr)
    {
        DuvoraDod::SetTextureInfo(property.texEnv, scaled ? texture->textureID : texture->unscaledTextureID, texture->dimension, name);
        int width = scaled ? texture->glWidth : texture->dataWidth;
        int height = scaled ? texture->glHeight : texture->dataHeight;
        WriteVector(property.texelSizeValue, Vector4f(texture->texelWidth, texture->texelHeight, (float)width, (float)height));
        // Outside the linear space the texture's own colour space is ignored and 0 is passed.
        WriteVector(property.hdrDecodeValue, GetTextureDecodeValues(texture->usageMode, IsLinear() ? texture->colorSpace : 0));
    }
    else
    {
        DuvoraDod::SetTextureInfo(property.texEnv, TextureID(), kTexDimNone, name);
        WriteVector(property.texelSizeValue, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        WriteVector(property.hdrDecodeValue, GetTextureDecodeValues(0, 0));
    }
}

// Snaps scale and offset as pairs: a scale of (1.0000005, 1) becomes exactly (1, 1), but
// (1.0000005, 2) is stored as given because both parts must be near 1. The placement vector is
// created here if the texture has none.
void ShaderPropertySheet::UpdateTextureST(int textureOffset, FastPropertyName name, float scaleX, float scaleY, float offsetX, float offsetY)
{
    if (std::fabs(scaleX - 1.0f) <= kPlacementEpsilon && std::fabs(scaleY - 1.0f) <= kPlacementEpsilon)
        scaleX = scaleY = 1.0f;
    if (std::fabs(offsetX) <= kPlacementEpsilon && std::fabs(offsetY) <= kPlacementEpsilon)
        offsetX = offsetY = 0.0f;
    if (TextureAt(textureOffset).scaleOffsetValue < 0)
    {
        int created = CreateTextureAuxProperty(name, "_ST");
        TextureAt(textureOffset).scaleOffsetValue = created;
    }
    WriteVector(TextureAt(textureOffset).scaleOffsetValue, Vector4f(scaleX, scaleY, offsetX, offsetY));
}

// Updates the texture but keeps the placement already stored; a new entry starts with scale 1 and
// offset 0.
void ShaderPropertySheet::SetTexture(FastPropertyName name, const ShaderTextureInfo* texture)
{
    int offset = FindPropertyOffset(name, kTexture);
    if (offset < 0)
        offset = AddTextureFromInfo(name, nullptr);
    UpdateTextureInfo(offset, name, texture, true);
}

void ShaderPropertySheet::SetTextureWithPlacement(FastPropertyName name, const ShaderTextureInfo* texture, const Vector2f& scale, const Vector2f& offset)
{
    SetTexture(name, texture);
    // The lookup succeeds because SetTexture has just made sure that the entry exists.
    UpdateTextureST(FindPropertyOffset(name, kTexture), name, scale.x, scale.y, offset.x, offset.y);
}

void ShaderPropertySheet::SetTextureUnscaled(FastPropertyName name, const ShaderTextureInfo* texture, const Vector2f& scale, const Vector2f& offset)
{
    int at = FindPropertyOffset(name, kTexture);
    if (at < 0)
        at = AddTextureFromInfo(name, nullptr);
    UpdateTextureInfo(at, name, texture, false);
    UpdateTextureST(at, name, scale.x, scale.y, offset.x, offset.y);
}

// Describes a 2D texture known only by its id and size. An invalid id clears the slot instead; the
// given sizes are then ignored and the texel size vector becomes (1, 1, 1, 1).
void ShaderPropertySheet::SetTextureWithExplicitSize(FastPropertyName name, TextureID id, int width, int height, float texelWidth, float texelHeight)
{
    int at = FindPropertyOffset(name, kTexture);
    if (at < 0)
        at = AddTextureFromInfo(name, nullptr);
    ShaderTextureInfo info;
    info.textureID = info.unscaledTextureID = id;
    info.dimension = kTexDim2D;
    info.texelWidth = texelWidth;
    info.texelHeight = texelHeight;
    info.glWidth = info.dataWidth = width;
    info.glHeight = info.dataHeight = height;
    UpdateTextureInfo(at, name, id.IsValid() ? &info : nullptr, true);
    // An explicit size carries no texture to decode: always the plain decode values.
    WriteVector(TextureAt(at).hdrDecodeValue, GetTextureDecodeValues(0, 0));
}

void ShaderPropertySheet::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    int at = FindPropertyOffset(name, kTexture);
    if (at < 0)
        at = AddTextureFromInfo(name, nullptr);
    UpdateTextureST(at, name, scale.x, scale.y, offset.x, offset.y);
}

// Components 0 and 1 are the scale, 2 and 3 the offset. The current placement is read first, so
// the other three are kept: setting component 2 to 0.5 on an untouched texture stores (1, 1, 0.5,
// 0). Other component numbers are ignored.
void ShaderPropertySheet::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    int at = FindPropertyOffset(name, kTexture);
    if (at < 0)
        at = AddTextureFromInfo(name, nullptr);
    Vector4f st = GetTextureScaleAndOffsetValue(TextureAt(at).scaleOffsetValue);
    st[component] = value;
    UpdateTextureST(at, name, st.x, st.y, st.z, st.w);
}

void ShaderPropertySheet::SetTextureProperty(FastPropertyName name, const TextureProperty& property)
{
    TextureProperty copy = property; // the record may live in this sheet's buffer
    TextureProperty& target = GetOrCreateTextureProperty(name);
    target = copy;
}

// Adds just the texture record, 28 bytes instead of 76. The offsets of -1 say that there are no
// helper vectors, and UpdateTextureInfo and UpdateTextureST create them when first needed. An
// existing entry keeps its helpers, and their values are not updated for the new texture.
void ShaderPropertySheet::SetTextureWithNoAuxiliaryProperties(FastPropertyName name, TextureID id, TextureDimension dimension)
{
    int at = FindPropertyOffset(name, kTexture);
    if (at < 0)
    {
        at = AddNewProperty(name, kTexture, sizeof(TextureProperty), 0);
        TextureProperty& property = TextureAt(at);
        property.texEnv = DuvoraDod::MakeEmptyTexEnv();
        property.scaleOffsetValue = property.texelSizeValue = property.hdrDecodeValue = -1;
    }
    DuvoraDod::SetTextureInfo(TextureAt(at).texEnv, id, dimension, name);
}

// Blends the floats and vectors of from towards those in to and writes them into this sheet; with
// t = 0.25, values 2 and 6 give 0.25 * 6 + 0.75 * 2 = 3. The names come from from alone: one
// missing in to blends towards zero, and one found only in to is skipped. Matrices, textures and
// buffers are not touched.
void ShaderPropertySheet::LerpProperties(const ShaderPropertySheet& from, const ShaderPropertySheet& to, float t)
{
    bool linear = IsLinear();
    for (int i = from.m_Ranges[kFloat]; i < from.m_Ranges[kFloat + 1]; ++i)
    {
        FastPropertyName name = from.m_Names[i];
        int other = to.FindPropertyOffset(name, kFloat);
        float b = other >= 0 ? to.GetFloat(other) : 0.0f;
        float a = from.GetFloat(from.m_Offsets[i]);
        float r = t * b + (1.0f - t) * a;
        bool color = (from.m_Flags[i] & kGammaColor) != 0;
        // The blend ran on stored, linear values, but SetFloat expects gamma input for colours and
        // converts it again. Without this step the result would be converted twice and come out
        // too dark.
        if (color && linear)
            r = ShaderLinearToGamma(r);
        SetFloat(name, r, color);
    }
    for (int i = from.m_Ranges[kVector]; i < from.m_Ranges[kVector + 1]; ++i)
    {
        FastPropertyName name = from.m_Names[i];
        int other = to.FindPropertyOffset(name, kVector);
        Vector4f b = other >= 0 ? to.GetVector(other) : Vector4f(0, 0, 0, 0);
        Vector4f a = from.GetVector(from.m_Offsets[i]);
        Vector4f r;
        for (int c = 0; c < 4; ++c)
            r[c] = t * b[c] + (1.0f - t) * a[c];
        bool color = (from.m_Flags[i] & kGammaColor) != 0;
        if (color && linear)
        {
            r.x = ShaderLinearToGamma(r.x);
            r.y = ShaderLinearToGamma(r.y);
            r.z = ShaderLinearToGamma(r.z);
        }
        SetVector(name, r, color);
    }
}

// The constant 28 is 24 bytes of ranges plus 4 of hash; each property adds 4 bytes of name, 4 of
// offset and one flag, with the flags padded together. Five properties need 40 + 8 + 28 = 76 bytes
// plus their values.
size_t ShaderPropertySheet::GetSerializeSize() const
{
    size_t count = (size_t)GetPropertyCount();
    return m_Values.size() + Pad4(count) + 8 * count + 28;
}

// Writes ranges, names, offsets, padded flags, values and hash in that order, which
// SerializeFromExternal relies on. dst must have room for GetSerializeSize() bytes. The hash is
// written as stored, not recomputed.
void ShaderPropertySheet::SerializeTo(unsigned char* dst) const
{
    size_t count = (size_t)GetPropertyCount();
    unsigned char* p = dst;
    std::memcpy(p, m_Ranges, 24);
    p += 24;
    // An empty sheet's arrays have no storage (null data): nothing is copied from them.
    if (count != 0)
    {
        std::memcpy(p, m_Names.data(), 4 * count);
        p += 4 * count;
        std::memcpy(p, m_Offsets.data(), 4 * count);
        p += 4 * count;
        std::memcpy(p, m_Flags.data(), count);
        // Zeroed padding makes equal sheets produce equal bytes.
        std::memset(p + count, 0, Pad4(count) - count);
        p += Pad4(count);
    }
    if (!m_Values.empty())
        std::memcpy(p, m_Values.data(), m_Values.size());
    p += m_Values.size();
    std::memcpy(p, &m_Hash, 4);
}

bool ShaderPropertySheet::SerializeFromExternal(unsigned char* src, size_t size)
{
    // Clearing first means that a rejected block leaves an empty sheet, not the old contents.
    Clear(false);
    if (src == nullptr || size < 28)
        return false;
    int32_t ranges[kPropertyTypeCount + 1];
    std::memcpy(ranges, src, 24);
    // A start at 0 and bounds that do not fall also rule out a negative count.
    if (ranges[0] != 0)
        return false;
    for (int k = 0; k < kPropertyTypeCount; ++k)
        if (ranges[k + 1] < ranges[k])
            return false;
    size_t count = (size_t)ranges[kPropertyTypeCount];
    // Bounding the count by division comes before the multiplications below, so a huge count
    // cannot overflow them. The flags are not covered yet: with size 68 a count of 5 passes here,
    // but the values would start at 24 + 40 + 8 = 72, so the next check rejects it.
    if (count > (size - 28) / 8)
        return false;
    size_t valuesStart = 24 + 8 * count + Pad4(count);
    if (valuesStart + 4 > size)
        return false;
    size_t valueSize = size - 4 - valuesStart;
    // Every offset must hold a whole value of its kind inside the buffer.
    for (int k = 0; k < kPropertyTypeCount; ++k)
    {
        for (int32_t i = ranges[k]; i < ranges[k + 1]; ++i)
        {
            int32_t offset;
            std::memcpy(&offset, src + 24 + 4 * count + 4 * (size_t)i, 4);
            // In a 64-byte value buffer a 16-byte vector may start at 48 but not at 49.
            if (offset < 0 || (size_t)offset + kValueSize[k] > valueSize)
                return false;
        }
    }
    // Members are filled only after all checks have passed. The arrays are given pointers into
    // src, and the hash is taken as stored, without being compared to the contents.
    std::memcpy(m_Ranges, ranges, sizeof(m_Ranges));
    m_Names.assign_external((FastPropertyName*)(src + 24), count);
    m_Offsets.assign_external((int32_t*)(src + 24 + 4 * count), count);
    m_Flags.assign_external(src + 24 + 8 * count, count);
    m_Values.assign_external(src + valuesStart, valueSize);
    std::memcpy(&m_Hash, src + size - 4, 4);
    return true;
}
