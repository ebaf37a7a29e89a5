#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TexEnv.h"

namespace DuvoraDod
{
struct ParserTextureProperty;
}

// What a property sheet reads of a texture. The texture classes fill it; the sheet needs no
// texture class of its own.
struct ShaderTextureInfo
{
    TextureID textureID;         // the scaled (device) texture
    TextureID unscaledTextureID; // the texture at its data size
    TextureDimension dimension = kTexDim2D;
    float texelWidth = 1.0f, texelHeight = 1.0f;
    int glWidth = 1, glHeight = 1;       // device size
    int dataWidth = 1, dataHeight = 1;   // size of the texture's data
    int usageMode = 0;
    int colorSpace = 0;
};

// Decode values shaders use for a texture of a usage mode and colour space (1 = sRGB): the
// textures' own table.
Vector4f GetTextureDecodeValues(int usageMode, int colorSpace);

// The typed store of shader property values by property-name id: five kinds (float, vector,
// matrix, texture, buffer), each kind's properties kept together, all values in one byte buffer
// at offsets that never change once given. Callers keep offsets, never positions or pointers.
//
// No lock: changed on one thread at a time; other threads get a reference to a sheet no longer
// changed, or a flat copy (SerializeTo).
class ShaderPropertySheet : public ThreadSharedObject
{
public:
    enum PropertyType
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
        kTexture = 3,
        kBuffer = 4,
        kPropertyTypeCount = 5,
    };
    enum Flags : uint8_t
    {
        kGammaColor = 1,
        kTextureAuxiliary = 2,
    };

    // Seven 32-bit words: the texture slot and the offsets of its three auxiliary vectors.
    struct TextureProperty
    {
        DuvoraDod::TexEnv texEnv;
        int32_t scaleOffsetValue;
        int32_t texelSizeValue;
        int32_t hdrDecodeValue;
    };
    static_assert(sizeof(TextureProperty) == 28, "TextureProperty is seven 32-bit words");

    explicit ShaderPropertySheet(MemLabelIdentifier label);
    ShaderPropertySheet(MemLabelIdentifier label, const ShaderPropertySheet& other);
    ~ShaderPropertySheet() override;

    void CopyFrom(const ShaderPropertySheet& other);
    void Clear(bool keepMemory);
    // Room for `count` properties and, when given, `valueBytes` of their values (4 a float, 16 a
    // vector, 28 a texture and 48 for its three auxiliary vectors).
    void ReservePropertyCount(size_t count, size_t valueBytes = 0);
    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    void LerpProperties(const ShaderPropertySheet& from, const ShaderPropertySheet& to, float t);

    // Every draw looks values up by id: a linear scan over one kind's range, kept inline.
    int FindPropertyOffset(DuvoraDod::FastPropertyName name, PropertyType type) const
    {
        const DuvoraDod::FastPropertyName* names = m_Names.data();
        for (int i = m_Ranges[type], end = m_Ranges[type + 1]; i < end; ++i)
            if (names[i].index == name.index)
                return m_Offsets[i];
        return -1;
    }
    bool HasProperty(DuvoraDod::FastPropertyName name) const;

    // Read access by position.
    int GetPropertyCount() const { return m_Ranges[kPropertyTypeCount]; }
    int GetBegin(PropertyType type) const { return m_Ranges[type]; }
    int GetEnd(PropertyType type) const { return m_Ranges[type + 1]; }
    DuvoraDod::FastPropertyName GetName(int position) const { return m_Names[position]; }
    int GetOffset(int position) const { return m_Offsets[position]; }
    uint8_t GetFlags(int position) const { return m_Flags[position]; }
    const uint8_t* GetValueBuffer() const { return m_Values.data(); }
    size_t GetValueBufferSize() const { return m_Values.size(); }
    const int32_t* GetRanges() const { return m_Ranges; }

    float GetFloat(int offset) const { return *(const float*)(m_Values.data() + offset); }
    Vector4f GetVector(int offset) const { return Vector4f((const float*)(m_Values.data() + offset)); }
    const Matrix4x4f& GetMatrix(int offset) const { return *(const Matrix4x4f*)(m_Values.data() + offset); }
    const TextureProperty& GetTexture(int offset) const { return *(const TextureProperty*)(m_Values.data() + offset); }
    ComputeBufferID GetBuffer(int offset) const { return *(const ComputeBufferID*)(m_Values.data() + offset); }

    float GetFloatValueInsRGBSpace(int position) const;
    Vector4f GetVectorValueInsRGBSpace(int position) const;
    Vector4f GetTextureScaleAndOffsetValue(int offset) const;

    void SetFloat(DuvoraDod::FastPropertyName name, float value, bool isColor);
    void SetVector(DuvoraDod::FastPropertyName name, const Vector4f& value, bool isColor);
    // Components outside 0..3 are ignored: callers (animation curves, script code) pass indexes
    // the sheet cannot trust.
    void SetVectorIndexed(DuvoraDod::FastPropertyName name, int component, float value, const Vector4f& defaultValue, bool isColor);
    void SetMatrix(DuvoraDod::FastPropertyName name, const Matrix4x4f& value);
    void SetComputeBuffer(DuvoraDod::FastPropertyName name, ComputeBufferID buffer);
    void SetTexture(DuvoraDod::FastPropertyName name, const ShaderTextureInfo* texture);
    void SetTextureWithPlacement(DuvoraDod::FastPropertyName name, const ShaderTextureInfo* texture, const Vector2f& scale, const Vector2f& offset);
    void SetTextureUnscaled(DuvoraDod::FastPropertyName name, const ShaderTextureInfo* texture, const Vector2f& scale, const Vector2f& offset);
    void SetTextureWithExplicitSize(DuvoraDod::FastPropertyName name, TextureID id, int width, int height, float texelWidth, float texelHeight);
    void SetTextureScaleAndOffset(DuvoraDod::FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleAndOffsetIndexed(DuvoraDod::FastPropertyName name, int component, float value);
    void SetTextureProperty(DuvoraDod::FastPropertyName name, const TextureProperty& property);
    void SetTextureWithNoAuxiliaryProperties(DuvoraDod::FastPropertyName name, TextureID id, TextureDimension dimension);
    // The record lives in the value buffer: valid until the next property is added.
    TextureProperty& GetOrCreateTextureProperty(DuvoraDod::FastPropertyName name);
    int AddTextureFromInfo(DuvoraDod::FastPropertyName name, const DuvoraDod::ParserTextureProperty* info);

    // Flat form: range table, names, offsets, flags (padded to 4), values, hash.
    size_t GetSerializeSize() const;
    void SerializeTo(unsigned char* dst) const;
    // Makes this sheet a view of a flat form held by the caller. False (and the sheet left
    // empty) when the bytes are not a consistent flat form.
    bool SerializeFromExternal(unsigned char* src, size_t size);

private:
    int FindPosition(DuvoraDod::FastPropertyName name, PropertyType type) const;
    int AddNewProperty(DuvoraDod::FastPropertyName name, PropertyType type, size_t valueSize, uint8_t flags);
    int GetOrAddProperty(DuvoraDod::FastPropertyName name, PropertyType type, size_t valueSize, bool isColor, bool& added);
    int CreateTextureAuxProperty(DuvoraDod::FastPropertyName textureName, const char* suffix);
    void UpdateTextureInfo(int textureOffset, DuvoraDod::FastPropertyName name, const ShaderTextureInfo* texture, bool scaled);
    void UpdateTextureST(int textureOffset, DuvoraDod::FastPropertyName name, float scaleX, float scaleY, float offsetX, float offsetY);
    void WriteVector(int offset, const Vector4f& value) { *(Vector4f*)(m_Values.data() + offset) = value; }
    TextureProperty& TextureAt(int offset) { return *(TextureProperty*)(m_Values.data() + offset); }

    int32_t m_Ranges[kPropertyTypeCount + 1];
    dynamic_array<DuvoraDod::FastPropertyName> m_Names;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t> m_Flags;
    dynamic_array<uint8_t, 16> m_Values;
    uint32_t m_Hash;
};

// Colour-space conversions of the sheet: single-precision curves, exactly 1 stays 1.
float ShaderGammaToLinear(float value);
float ShaderLinearToGamma(float value);
