/*
 * Checks the property sheet: typed setters that store values in one buffer, the vectors that
 * accompany a texture, colour conversion, hashing, the flat byte form, blending and copying. The
 * tests reach a value in two ways that must not be mixed up: a position in the sorted property
 * list, from GetBegin and GetEnd, or an offset into the value buffer, from FindPropertyOffset.
 * Colour tests switch the project's colour space through a scope object, since the setters read it
 * from a global query. The last tests cover the shared pass context and the report for a texture
 * of the wrong dimension.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MurmurHash2A.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderParser/ParserShader.h"

using namespace DuvoraDod;

namespace
{
int s_ColorSpace = kGammaColorSpace;
bool QueryColorSpace(int& colorSpace)
{
    colorSpace = s_ColorSpace;
    return true;
}

// Sets the project's colour space for a block. Scopes must not be nested: the destructor goes back
// to gamma and removes the query, whatever was set before.
class ColorSpaceScope
{
public:
    explicit ColorSpaceScope(int space)
    {
        s_ColorSpace = space;
        SetValidatedColorSpaceQuery(&QueryColorSpace);
    }
    ~ColorSpaceScope()
    {
        s_ColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(nullptr);
    }
};

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// An independent transcription of the published algorithm, for the chained hash.
uint32_t ReferenceMurmur2A(const unsigned char* data, size_t len, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995;
    uint32_t h = seed;
    uint32_t l = (uint32_t)len;
    // Scrambles one 32-bit word and folds it into the running hash; blocks, tail and length all go
    // through it.
    auto mmix = [&](uint32_t& hh, uint32_t k) { k *= m; k ^= k >> 24; k *= m; hh *= m; hh ^= k; };
    size_t i = 0;
    // Words are put together byte by byte, lowest first, so the result depends on neither the
    // alignment of data nor the byte order of the machine.
    for (; i + 4 <= len; i += 4)
        mmix(h, (uint32_t)data[i] | (uint32_t)data[i + 1] << 8 | (uint32_t)data[i + 2] << 16 | (uint32_t)data[i + 3] << 24);
    uint32_t t = 0;
    size_t rest = len - i;
    // With len 7, one block is taken, i is 4 and rest is 3, so bytes 6, 5 and 4 land in the low 24
    // bits of t.
    if (rest >= 3) t ^= (uint32_t)data[i + 2] << 16;
    if (rest >= 2) t ^= (uint32_t)data[i + 1] << 8;
    if (rest >= 1) t ^= data[i];
    // The tail is mixed even when it is empty. The length follows because the tail alone cannot
    // tell {1} from {1, 0}: both give t = 1.
    mmix(h, t);
    mmix(h, l);
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

TEST(ShaderPropertySheet, NewSheet)
{
    ShaderPropertySheet sheet(kMemShader);
    EXPECT_EQ(0, sheet.GetPropertyCount());
    EXPECT_EQ(0u, sheet.ComputeHash());
    EXPECT_EQ(28u, sheet.GetSerializeSize());
}

// One row: the colour space in force, the value handed to SetFloat and its colour flag, then the
// raw value the sheet should hold and the value read back in sRGB.
struct ColorCase
{
    int space;
    float set;
    bool isColor;
    float stored;
    float readBack;
};

TEST(ShaderPropertySheet, ColorSpaceConversions)
{
    // In linear space 0.5 is stored as ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214, while 2.0 lies above
    // the sRGB range and is stored as 2 ^ 2.2 = 4.595. A negative value takes the straight
    // segment, divided by 12.92, and reads back as 0. Without the colour flag nothing is converted
    // in either direction.
    const ColorCase cases[] = {
        {kLinearColorSpace, 0.5f, true, 0.21404114f, 0.5f},
        {kGammaColorSpace, 0.5f, true, 0.5f, 0.5f},
        {kLinearColorSpace, 1.0f, true, 1.0f, 1.0f},
        {kLinearColorSpace, 2.0f, true, 4.5947938f, 2.0f},
        {kLinearColorSpace, -0.5f, true, -0.5f / 12.92f, 0.0f},
        {kLinearColorSpace, 0.5f, false, 0.5f, 0.5f},
    };
    for (const ColorCase& c : cases)
    {
        ColorSpaceScope scope(c.space);
        ShaderPropertySheet sheet(kMemShader);
        FastPropertyName name = Name("_ColorCaseFloat");
        sheet.SetFloat(name, c.set, c.isColor);
        int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kFloat);
        EXPECT_NEAR(c.stored, sheet.GetFloat(offset), 1e-5f) << c.set;
        // This getter takes a position, not an offset; with a single float in the sheet, that is
        // the start of the float range.
        EXPECT_NEAR(c.readBack, sheet.GetFloatValueInsRGBSpace(sheet.GetBegin(ShaderPropertySheet::kFloat)), 1e-5f) << c.set;
        // The tolerance above would hide a small drift, and 1 has to survive the conversion
        // exactly.
        if (c.set == 1.0f)
        {
            EXPECT_EQ(1.0f, sheet.GetFloat(offset));
        }
    }
    // Declared after the loop, whose scopes have all reset the query by then, and kept to the end
    // so that every later setter runs in linear space.
    ColorSpaceScope linear(kLinearColorSpace);
    ShaderPropertySheet sheet(kMemShader);
    FastPropertyName color = Name("_Tint");
    sheet.SetVector(color, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), true);
    Vector4f stored = sheet.GetVector(sheet.FindPropertyOffset(color, ShaderPropertySheet::kVector));
    EXPECT_NEAR(0.21404114f, stored.x, 1e-6f);
    EXPECT_EQ(0.5f, stored.w); // alpha is never converted
    // Once a colour, always a colour.
    sheet.SetVector(color, Vector4f(0.5f, 0, 0, 0.25f), false);
    stored = sheet.GetVector(sheet.FindPropertyOffset(color, ShaderPropertySheet::kVector));
    EXPECT_NEAR(0.21404114f, stored.x, 1e-6f);
    // Setting single components follows the same rules: index 3 is alpha and stays 0.5, index 1 is
    // converted although the flag passed is false.
    sheet.SetVectorIndexed(color, 3, 0.5f, Vector4f(), false);
    sheet.SetVectorIndexed(color, 1, 0.5f, Vector4f(), false);
    stored = sheet.GetVector(sheet.FindPropertyOffset(color, ShaderPropertySheet::kVector));
    EXPECT_EQ(0.5f, stored.w);
    EXPECT_NEAR(0.21404114f, stored.y, 1e-6f);
}

TEST(ShaderPropertySheet, IndexedSettersIgnoreComponentsOutsideTheVector)
{
    ShaderPropertySheet sheet(kMemShader);
    FastPropertyName v = Name("_IndexedVector");
    sheet.SetVector(v, Vector4f(1, 2, 3, 4), false);
    size_t before = sheet.GetValueBufferSize();
    sheet.SetVectorIndexed(v, 4, 9.0f, Vector4f(), false);
    sheet.SetVectorIndexed(v, -1, 9.0f, Vector4f(), false);
    // A bad index on an unknown name must not create the property either, hence the checks on
    // buffer size and property count below.
    sheet.SetVectorIndexed(Name("_IndexedMissing"), 7, 9.0f, Vector4f(), false);
    sheet.SetTextureScaleAndOffsetIndexed(Name("_IndexedTex"), 100000, 1.0f);
    EXPECT_EQ(before, sheet.GetValueBufferSize());
    EXPECT_EQ(1, sheet.GetPropertyCount());
    EXPECT_TRUE(sheet.GetVector(sheet.FindPropertyOffset(v, ShaderPropertySheet::kVector)) == Vector4f(1, 2, 3, 4));
    // A valid index on an unknown name creates the vector from the fallback and then replaces one
    // component: (1, 1, 1, 1) becomes (1, 1, 9, 1).
    sheet.SetVectorIndexed(Name("_IndexedNew"), 2, 9.0f, Vector4f(1, 1, 1, 1), false);
    EXPECT_TRUE(sheet.GetVector(sheet.FindPropertyOffset(Name("_IndexedNew"), ShaderPropertySheet::kVector)) == Vector4f(1, 1, 9, 1));
}

// Properties are grouped by kind with floats ahead of vectors, so adding a float shifts the
// vectors' positions by one. Offsets already handed out must stay valid, which lets callers hold
// on to them but not to positions. One name may exist in several kinds at once, and a lookup finds
// only the kind asked for.
TEST(ShaderPropertySheet, KindsPositionsAndOffsets)
{
    ShaderPropertySheet sheet(kMemShader);
    FastPropertyName shared = Name("_SharedName");
    sheet.SetVector(shared, Vector4f(1, 2, 3, 4), false);
    sheet.SetTexture(Name("_KindTex"), nullptr);
    int vectorOffset = sheet.FindPropertyOffset(shared, ShaderPropertySheet::kVector);
    int textureOffset = sheet.FindPropertyOffset(Name("_KindTex"), ShaderPropertySheet::kTexture);
    int vectorsBegin = sheet.GetBegin(ShaderPropertySheet::kVector);
    sheet.SetFloat(shared, 7.0f, false);
    EXPECT_EQ(vectorsBegin + 1, sheet.GetBegin(ShaderPropertySheet::kVector));
    EXPECT_EQ(vectorOffset, sheet.FindPropertyOffset(shared, ShaderPropertySheet::kVector));
    EXPECT_EQ(textureOffset, sheet.FindPropertyOffset(Name("_KindTex"), ShaderPropertySheet::kTexture));
    EXPECT_EQ(7.0f, sheet.GetFloat(sheet.FindPropertyOffset(shared, ShaderPropertySheet::kFloat)));
    EXPECT_TRUE(sheet.HasProperty(shared));
    EXPECT_EQ(-1, sheet.FindPropertyOffset(shared, ShaderPropertySheet::kMatrix));
}

TEST(ShaderPropertySheet, TextureAuxiliaries)
{
    ShaderPropertySheet sheet(kMemShader);
    FastPropertyName tex = Name("_AuxTex");
    // Assigning even a null texture creates the accompanying vectors, filled with neutral values:
    // scale 1 and offset 0, and a texel size of all ones.
    sheet.SetTexture(tex, nullptr);
    const ShaderPropertySheet::TextureProperty& property = sheet.GetTexture(sheet.FindPropertyOffset(tex, ShaderPropertySheet::kTexture));
    EXPECT_FALSE(property.texEnv.textureID.IsValid());
    EXPECT_TRUE(sheet.GetVector(property.scaleOffsetValue) == Vector4f(1, 1, 0, 0));
    EXPECT_TRUE(sheet.GetVector(property.texelSizeValue) == Vector4f(1, 1, 1, 1));
    EXPECT_TRUE(sheet.GetVector(property.hdrDecodeValue) == GetTextureDecodeValues(0, 0));
    for (const char* suffix : {"_AuxTex_ST", "_AuxTex_TexelSize", "_AuxTex_HDR"})
    {
        int position = -1;
        // Flags are read by position, and FindPropertyOffset gives only offsets, so the position
        // is found by walking the vector range.
        for (int i = sheet.GetBegin(ShaderPropertySheet::kVector); i < sheet.GetEnd(ShaderPropertySheet::kVector); ++i)
            if (sheet.GetName(i) == Name(suffix))
                position = i;
        ASSERT_GE(position, 0) << suffix;
        EXPECT_EQ(ShaderPropertySheet::kTextureAuxiliary, sheet.GetFlags(position)) << suffix;
    }

    // Scales and offsets within about a millionth of 1 and 0 are stored as exactly 1 and 0, so
    // rounding noise does not make a default placement look changed.
    sheet.SetTextureScaleAndOffset(tex, Vector2f(1.0000005f, 1.0f), Vector2f(0.0000004f, 0.0f));
    int st = sheet.GetTexture(sheet.FindPropertyOffset(tex, ShaderPropertySheet::kTexture)).scaleOffsetValue;
    EXPECT_TRUE(sheet.GetVector(st) == Vector4f(1, 1, 0, 0));
    // An offset of -1 stands for a texture without a scale and offset vector and reads as the
    // neutral placement.
    EXPECT_TRUE(sheet.GetTextureScaleAndOffsetValue(-1) == Vector4f(1, 1, 0, 0));

    ShaderTextureInfo info;
    info.textureID = TextureID(42);
    info.dimension = kTexDim2D;
    info.texelWidth = 1.0f / 64;
    info.texelHeight = 1.0f / 32;
    info.glWidth = 64;
    info.glHeight = 32;
    sheet.SetTextureWithPlacement(tex, &info, Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    const ShaderPropertySheet::TextureProperty& assigned = sheet.GetTexture(sheet.FindPropertyOffset(tex, ShaderPropertySheet::kTexture));
    EXPECT_EQ(42, assigned.texEnv.textureID.m_ID);
    // The texel size vector holds the reciprocals first, then the dimensions: 1/64, 1/32, 64, 32.
    EXPECT_TRUE(sheet.GetVector(assigned.texelSizeValue) == Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    EXPECT_TRUE(sheet.GetVector(assigned.scaleOffsetValue) == Vector4f(2, 3, 0.5f, 0.25f));

    ShaderPropertySheet bare(kMemShader);
    FastPropertyName rawTex = Name("_RawTex");
    bare.SetTextureWithNoAuxiliaryProperties(rawTex, TextureID(5), kTexDim2D);
    EXPECT_EQ(1, bare.GetPropertyCount());
    // Only the vector that is needed gets added: the count goes from 1 to 2 and the texel size
    // offset stays -1.
    bare.SetTextureScaleAndOffset(rawTex, Vector2f(2, 2), Vector2f(0, 0));
    EXPECT_EQ(2, bare.GetPropertyCount());
    EXPECT_EQ(-1, bare.GetTexture(bare.FindPropertyOffset(rawTex, ShaderPropertySheet::kTexture)).texelSizeValue);
}

// A texture's "_HDR" vector holds the decode values of its own usage mode, and of its colour
// space only when the project renders in linear space.
TEST(ShaderPropertySheet, HDRVectorDecodesTheTexturesUsageAndColorSpace)
{
    // Usage 2 shows the rule. Its values are (5, 1) in a gamma project, and also in a linear
    // project if the texture's own colour space is 0. With both linear project and colour space 1,
    // the multiplier becomes 5 ^ 2.2 = 34.493 and the exponent 2.2. Usage 1 likewise goes to 2 ^
    // 2.2 = 4.595.
    const struct
    {
        int space, usageMode, colorSpace;
        Vector4f hdr;
    } cases[] = {
        {kGammaColorSpace, 0, 0, Vector4f(1, 0.01f, 0, 0)},
        {kGammaColorSpace, 2, 1, Vector4f(5, 1, 0, 0)},
        {kLinearColorSpace, 2, 1, Vector4f(34.493244f, 2.2f, 0, 0)},
        {kLinearColorSpace, 2, 0, Vector4f(5, 1, 0, 0)},
        {kLinearColorSpace, 1, 1, Vector4f(4.594794f, 0.01f, 0, 0)},
        {kGammaColorSpace, 7, 0, Vector4f(2, 0.01f, 0, 0)},
        {kGammaColorSpace, 4, 0, Vector4f(2, 0.01f, -1, 0)},
    };
    for (const auto& c : cases)
    {
        ColorSpaceScope scope(c.space);
        ShaderPropertySheet sheet(kMemShader);
        FastPropertyName tex = Name("_DecodeTex");
        ShaderTextureInfo info;
        info.textureID = TextureID(7);
        info.usageMode = c.usageMode;
        info.colorSpace = c.colorSpace;
        sheet.SetTexture(tex, &info);
        const ShaderPropertySheet::TextureProperty& property = sheet.GetTexture(sheet.FindPropertyOffset(tex, ShaderPropertySheet::kTexture));
        Vector4f hdr = sheet.GetVector(property.hdrDecodeValue);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(c.hdr[k], hdr[k]) << "usage " << c.usageMode << " colour space " << c.colorSpace << " component " << k;
        // Removing the texture must also bring back the decode values of usage 0, or the next
        // reader would decode with those of the old texture.
        sheet.SetTexture(tex, nullptr);
        EXPECT_TRUE(sheet.GetVector(property.hdrDecodeValue) == Vector4f(1, 0.01f, 0, 0));
    }
}

TEST(ShaderPropertySheet, TextureFromParsedPropertyKeepsDeclaredDimension)
{
    ShaderPropertySheet sheet(kMemShader);
    ParserTextureProperty parsed;
    parsed.m_DefaultName = "bump";
    parsed.m_TexDim = kTexDimCUBE;
    FastPropertyName tex = Name("_ParsedCube");
    // The returned value is an offset that GetTexture accepts directly.
    int offset = sheet.AddTextureFromInfo(tex, &parsed);
    const TexEnv& env = sheet.GetTexture(offset).texEnv;
    EXPECT_EQ(kTexDimCUBE, env.expectedDim);
    // No texture is assigned yet, so the actual dimension is none while the declared one is
    // already kept for later checks.
    EXPECT_EQ(kTexDimNone, env.texDim);
    EXPECT_EQ(Name("bump").index, env.defaultTextureName);
}

// Names, offsets, flags and values are hashed one after another, each result serving as the seed
// of the next. Changing the order or the first seed changes every sheet's hash.
TEST(ShaderPropertySheet, HashIsTheChainOverTheFourArrays)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(Name("_HashF"), 0.25f, false);
    sheet.SetVector(Name("_HashV"), Vector4f(1, 2, 3, 4), true);
    sheet.SetTexture(Name("_HashT"), nullptr);
    Matrix4x4f m;
    m.SetIdentity();
    sheet.SetMatrix(Name("_HashM"), m);
    std::vector<unsigned char> flat(sheet.GetSerializeSize());
    sheet.SerializeTo(flat.data());
    size_t n = (size_t)sheet.GetPropertyCount();
    // The names follow the 24 bytes of ranges in the flat form, at 4 bytes per property, then come
    // the offsets at 4 and the flags at 1.
    const unsigned char* names = flat.data() + 24;
    uint32_t h = ReferenceMurmur2A(names, 4 * n, 0x9747B28Cu);
    h = ReferenceMurmur2A(names + 4 * n, 4 * n, h);
    // Just n bytes: the flat form pads the flags to a multiple of four, but the padding is not
    // hashed. Seven properties give 7 hashed bytes and 8 stored ones.
    h = ReferenceMurmur2A(names + 8 * n, n, h);
    h = ReferenceMurmur2A(sheet.GetValueBuffer(), sheet.GetValueBufferSize(), h);
    EXPECT_EQ(h, sheet.ComputeHash());
    EXPECT_NE(0u, h);
    // Lengths 0 to 7 cover no block and one block, each with every possible tail of 0 to 3 bytes.
    const unsigned char odd[] = {1, 2, 3, 4, 5, 6, 7};
    for (size_t len = 0; len <= 7; ++len)
        EXPECT_EQ(ReferenceMurmur2A(odd, len, 17), MurmurHash2A(odd, len, 17)) << len;
}

TEST(ShaderPropertySheet, FlatFormRoundTripAndBadInput)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(Name("_FlatF"), 3.0f, false);
    sheet.SetVector(Name("_FlatV"), Vector4f(1, 2, 3, 4), false);
    sheet.SetTexture(Name("_FlatT"), nullptr);
    sheet.SetComputeBuffer(Name("_FlatB"), ComputeBufferID(9));
    // The hash has to be computed before serialising, because the view's GetHash is later compared
    // without a recalculation.
    sheet.ComputeHash();
    std::vector<unsigned char> flat(sheet.GetSerializeSize());
    size_t n = (size_t)sheet.GetPropertyCount();
    // For each property 4 bytes of name and 4 of offset, then the flags rounded up to four, then
    // the values. With n = 7 that is 28 + 56 + 8 plus the value buffer.
    EXPECT_EQ(28 + 8 * n + ((n + 3) & ~(size_t)3) + sheet.GetValueBufferSize(), flat.size());
    sheet.SerializeTo(flat.data());

    ShaderPropertySheet view(kMemShader);
    // The view refers to the caller's bytes, so flat must outlive it for as long as it has not
    // made its own copy.
    ASSERT_TRUE(view.SerializeFromExternal(flat.data(), flat.size()));
    EXPECT_EQ(sheet.GetHash(), view.GetHash());
    EXPECT_EQ(0, std::memcmp(sheet.GetRanges(), view.GetRanges(), 24));
    ASSERT_EQ(sheet.GetValueBufferSize(), view.GetValueBufferSize());
    EXPECT_EQ(0, std::memcmp(sheet.GetValueBuffer(), view.GetValueBuffer(), sheet.GetValueBufferSize()));
    EXPECT_EQ(sheet.ComputeHash(), view.ComputeHash());
    // Growing a view copies it first: the caller's bytes stay as they were.
    std::vector<unsigned char> copy = flat;
    view.SetFloat(Name("_FlatNew"), 1.0f, false);
    EXPECT_EQ(copy, flat);
    EXPECT_EQ(3.0f, view.GetFloat(view.FindPropertyOffset(Name("_FlatF"), ShaderPropertySheet::kFloat)));

    // Truncated or inconsistent forms are refused and leave the sheet empty.
    for (size_t cut = 0; cut < flat.size(); ++cut)
    {
        ShaderPropertySheet bad(kMemShader);
        if (bad.SerializeFromExternal(flat.data(), cut))
        {
            // A cut that still parses must describe only bytes that exist.
            EXPECT_LE(bad.GetValueBufferSize() + 28, cut) << cut;
        }
        else
            EXPECT_EQ(0, bad.GetPropertyCount()) << cut;
    }
    std::vector<unsigned char> corrupt = flat;
    int32_t huge = 0x7FFFFFF0;
    // Bytes 20 to 23 are the last entry of the ranges. A count this large would overflow 32 bits
    // once multiplied by the size of an entry, so it must be refused before any such sum is relied
    // on.
    std::memcpy(corrupt.data() + 20, &huge, 4);
    ShaderPropertySheet bad(kMemShader);
    EXPECT_FALSE(bad.SerializeFromExternal(corrupt.data(), corrupt.size()));
    corrupt = flat;
    // The first offset sits right after the ranges and the 4 * n bytes of names.
    std::memcpy(corrupt.data() + 24 + 4 * n, &huge, 4); // an offset past the values
    EXPECT_FALSE(bad.SerializeFromExternal(corrupt.data(), corrupt.size()));
}

TEST(ShaderPropertySheet, LerpAndCopies)
{
    ShaderPropertySheet from(kMemShader), to(kMemShader), result(kMemShader);
    from.SetFloat(Name("_LerpF"), 2.0f, false);
    from.SetFloat(Name("_LerpOnlyFrom"), 4.0f, false);
    to.SetFloat(Name("_LerpF"), 4.0f, false);
    from.SetVector(Name("_LerpV"), Vector4f(0, 0, 0, 0), false);
    to.SetVector(Name("_LerpV"), Vector4f(2, 4, 6, 8), false);
    result.LerpProperties(from, to, 0.5f);
    EXPECT_EQ(3.0f, result.GetFloat(result.FindPropertyOffset(Name("_LerpF"), ShaderPropertySheet::kFloat)));
    // A property missing from the target blends towards zero: 4 at one half gives 2.
    EXPECT_EQ(2.0f, result.GetFloat(result.FindPropertyOffset(Name("_LerpOnlyFrom"), ShaderPropertySheet::kFloat)));
    EXPECT_TRUE(result.GetVector(result.FindPropertyOffset(Name("_LerpV"), ShaderPropertySheet::kVector)) == Vector4f(1, 2, 3, 4));

    ShaderPropertySheet copy(kMemMaterial, result);
    EXPECT_EQ(result.GetPropertyCount(), copy.GetPropertyCount());
    ShaderPropertySheet target(kMemShader);
    // The matrix exists only in the target, so its absence after CopyFrom shows that the copy
    // replaces the contents and does not merge them.
    target.SetMatrix(Name("_LerpM"), Matrix4x4f());
    target.CopyFrom(result);
    EXPECT_EQ(result.GetPropertyCount(), target.GetPropertyCount());
    EXPECT_EQ(-1, target.FindPropertyOffset(Name("_LerpM"), ShaderPropertySheet::kMatrix));
    target.Clear(true);
    EXPECT_EQ(0, target.GetPropertyCount());
    EXPECT_EQ(0u, target.GetHash());
}

TEST(ShaderPassContext, SharedContextAndCopy)
{
    ASSERT_NE(nullptr, g_SharedPassContext.GetPointer());
    EXPECT_TRUE(g_SharedPassContext->stencilStateAllowed);
    ShaderPassContext other;
    other.stencilStateAllowed = false;
    // The source has the flag set, yet the copy keeps its own false: CopyFrom leaves
    // stencilStateAllowed alone.
    other.CopyFrom(*g_SharedPassContext);
    EXPECT_FALSE(other.stencilStateAllowed);
}
} // namespace

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// The names come from a table in the device layer: a missing table once made this report end the
// process at the first mismatch.
TEST(TexEnvTest, AnotherDimensionThanDeclaredIsReportedByNameAndStands)
{
    FastPropertyName name;
    name.Init("_MainTex");
    // The message names the given dimension first and the declared one second. A valid texture
    // with no dimension still counts as a mismatch, while kTexDimAny accepts whatever is given.
    const struct
    {
        TextureDimension declared, given;
        const char* error;  // null: no report
    } cases[] = {
        {kTexDim2D, kTexDimCUBE, "Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"},
        {kTexDimCUBE, kTexDim3D, "Error assigning 3D texture to cubemap texture property '_MainTex': Dimensions must match"},
        {kTexDim2D, kTexDimNone, "Error assigning NONE texture to 2D texture property '_MainTex': Dimensions must match"},
        {kTexDimAny, kTexDimCUBE, nullptr},
        {kTexDim2D, kTexDim2D, nullptr},
    };
    for (const auto& c : cases)
    {
        TexEnv env = MakeEmptyTexEnv();
        env.expectedDim = c.declared;
        ScopedLogCapture capture;
        SetTextureInfo(env, TextureID(7), c.given, name);
        EXPECT_EQ(7, env.textureID.m_ID);
        EXPECT_EQ(c.given, env.texDim) << "the assignment stands";
        const std::vector<std::string> lines = capture.GetLines();
        if (c.error == nullptr)
            EXPECT_TRUE(lines.empty()) << c.declared << " " << c.given;
        else
        {
            // A fatal check, since lines[0] is read next and must exist.
            ASSERT_EQ(1u, lines.size()) << c.error;
            EXPECT_NE(std::string::npos, lines[0].find(c.error)) << lines[0];
        }
    }
    // No texture and no dimension: nothing to report.
    TexEnv empty = MakeEmptyTexEnv();
    // 2D differs from kTexDimNone, so only the invalid id sets this apart from the reported NONE
    // case above.
    empty.expectedDim = kTexDim2D;
    ScopedLogCapture capture;
    SetTextureInfo(empty, TextureID(), kTexDimNone, name);
    EXPECT_TRUE(capture.GetLines().empty());
}
}
