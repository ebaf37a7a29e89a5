/*
 * Creates the engine's small built-in textures in code, keeps them in one file-wide state and
 * binds them to the device's built-in parameters. GenerateBuiltinTextures needs a device and runs
 * once: the group builders fill the state through BuildTexture, BuildCube and Build3D, then
 * ReinitBuiltinTextures writes the bindings. That second step can be repeated alone, since it
 * reads the state without building anything. The getters also read from the state, and runtime
 * cleanup resets it so that a later generation starts afresh.
 */
#include "Runtime/Graphics/Texture/BuiltinTextures.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace builtintex
{
namespace
{
const int kHideAndDontSave = 61;

// The default values describe the state before generation; ResetBuiltinTextures relies on this by
// assigning a fresh State.
struct State
{
    PPtr<Texture2D> normalMap, white, black, randomRotation, red, grey, ramp, halo, attenuation, default2D, ditherMask2D,
        nhxRoughness;
    PPtr<Cubemap> blackCube, defaultCube;
    PPtr<Texture3D> default3D, ditherMask3D;
    TextureID defaultTextures[kTexDimCount];
    DuvoraDod::TexEnv defaultTexEnvs[kTexDimCount];
    bool generated = false;
    uint32_t seed[4] = {0, 1, 0x6C078966u, 0x714ACB3Fu};  // the expansion of seed 0
};
State gState;
int32_t (*s_PropertyNameLookup)(const char* name) = nullptr;

// A xorshift step over four words: the oldest word is mixed into the newest and the rest move
// down. From the initial seed the first t is 0, so the first draw is 0x714ACB3F ^ 0xE29 =
// 0x714AC516. The words must not all be zero, or every draw would be zero.
uint32_t NextRandom()
{
    uint32_t* s = gState.seed;
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

// Rounds to nearest by adding a half before truncation: 0.5 gives 128 and 1.0 gives 255. The input
// must lie in 0 to 1, because nothing clamps it here and 256 would wrap to 0.
uint8_t Byte(float v) { return static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.5f)); }
uint16_t Word(float v) { return static_cast<uint16_t>(static_cast<int>(v * 65535.0f + 0.5f)); }

// The fill of one texel: (pointer to its bytes, x, y, width, height), y the row in memory.
template<class Fill>
Texture2D* BuildTexture(const char* name, int width, int height, TextureFormat format, Fill fill, TextureColorSpace space,
                        bool mipmaps)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    texture->SetHideFlags(kHideAndDontSave);
    texture->InitTexture(width, height, format, mipmaps ? int(Texture2D::kMipmapMask) : 0, 1, -1, 0);
    texture->SetStoredColorSpaceNoDirtyNoApply(space);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    uint8_t* data = texture->GetTextureData()->GetData();
    const int bpp = GetBytesForOnePixel(format);
    // The texels in memory order from the start of the data: a fill that draws from the random
    // sequence puts its first draws into row 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(data + (static_cast<size_t>(y) * width + x) * bpp, x, y, width, height);
    // The fill wrote the base level only, so a mipmapped texture takes the update that also deals
    // with the smaller levels.
    if (mipmaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void Solid(uint8_t* p, const uint8_t rgba[4]) { std::memcpy(p, rgba, 4); }

Cubemap* BuildCube(const char* name, const uint8_t rgba[4], TextureColorSpace space)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    cube->SetHideFlags(kHideAndDontSave);
    cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, -1, 0);
    cube->SetStoredColorSpaceNoDirtyNoApply(space);
    cube->SetName(name);
    cube->GetSettings().m_Aniso = 0;
    // The six faces lie one after another in the same data, GetImageSize() bytes apart, and each
    // is a single RGBA texel.
    for (int face = 0; face < 6; ++face)
        Solid(cube->GetTextureData()->GetData() + cube->GetTextureData()->GetImageSize() * face, rgba);
    cube->UpdateImageDataDontTouchMipmap();
    cube->SetWrapMode(kTexWrapClamp);
    cube->ApplySettings();
    return cube;
}

// The source must hold at least GetDataSize() bytes in the texture's own layout: 4 for the 1 x 1 x
// 1 RGBA32 default, 256 for the 4 x 4 x 16 Alpha8 mask. With keepSpace set, the space argument is
// ignored and the colour space stays as InitTexture left it.
Texture3D* Build3D(const char* name, int width, int height, int depth, TextureFormat format, const uint8_t* bytes,
                   TextureColorSpace space, bool keepSpace)
{
    Texture3D* texture = CreateObjectFromCode<Texture3D>(kDefaultAwakeFromLoad);
    texture->SetHideFlags(kHideAndDontSave);
    texture->InitTexture(width, height, depth, format, false);
    if (!keepSpace)
        texture->SetStoredColorSpaceNoDirtyNoApply(space);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    std::memcpy(texture->GetData(), bytes, texture->GetDataSize());
    texture->UpdateImageData(false);
    return texture;
}

float Attenuation(float d)
{
    if (d > 1.0f)
        return 0.0f;
    // The curve alone would still be 1/26, about 0.038, at d = 1 and end in a visible step. From
    // 0.64 on, a linear factor takes it to zero: at d = 0.82 the value is 1/21.5 times 0.5, about
    // 0.023.
    const float a = 1.0f / (1.0f + 25.0f * d);
    return d < 0.64f ? a : a * (1.0f - (d - 0.64f) / 0.36f);
}

// The 256 dither bytes: 16 layers of a 4 x 4 cell, layer 15 - k the complement of layer k.
void DitherBytes(uint8_t out[256])
{
    // A cell turns on in the first layer whose index exceeds its threshold. The 9s are never
    // reached by k up to 7, so those cells light up only in the complemented layers. Layer 1 has
    // one lit cell, layer 7 has seven, layer 8 (the complement of 7) has nine and layer 15 has all
    // sixteen.
    static const int kThreshold[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 16; ++j)
        {
            const uint8_t v = kThreshold[j] < k ? 255 : 0;
            out[k * 16 + j] = v;
            out[(15 - k) * 16 + j] = static_cast<uint8_t>(255 - v);
        }
}

void ForgetAtCleanup(void*) { ResetBuiltinTextures(); }
// Registers a cleanup callback only; generation is started by an explicit call because it needs a
// device.
RegisterRuntimeInitializeAndCleanup s_BuiltinTexturesRegistration(nullptr, &ForgetAtCleanup);

// A fill of one colour.
auto SolidFill(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Captured by value because the returned lambda outlives these parameters.
    return [=](uint8_t* p, int, int, int, int) { p[0] = r; p[1] = g; p[2] = b; p[3] = a; };
}

// The plain colours, the normal map's flat normal and the random rotations (in this order:
// the rotations draw from the random sequence).
void BuildColorTextures(State& s)
{
    s.normalMap = BuildTexture("DerudNormalMap", 4, 4, kTexFormatRGBA32, SolidFill(127, 127, 255, 127), kTexColorSpaceLinear, false);
    s.white = BuildTexture("DerudWhite", 4, 4, kTexFormatRGBA32, SolidFill(255, 255, 255, 255), kTexColorSpaceSRGB, false);
    s.black = BuildTexture("DerudBlack", 4, 4, kTexFormatRGBA32, SolidFill(0, 0, 0, 0), kTexColorSpaceSRGB, false);
    s.randomRotation = BuildTexture(
        "DerudRandomRotation", 16, 16, kTexFormatRGBA32,
        [](uint8_t* p, int, int, int, int) {
            // The low 23 bits divided by 2^23 give a fraction in [0, 1), scaled to an angle below
            // a full turn. Each texel takes one draw, 256 in all.
            const float theta = static_cast<float>(NextRandom() & 0x7FFFFF) * (1.0f / 8388608.0f) * 6.2831855f;
            const float c = std::cos(theta), sn = std::sin(theta);
            // Maps -1..1 to 0..255 with rounding, so the four channels hold the 2 x 2 rotation
            // matrix row by row. An angle of 0 is stored as 255, 128, 128, 255; a reader has to
            // expand the values back to -1..1.
            auto b = [](float v) { return static_cast<uint8_t>(static_cast<int>(255.0f * (0.5f + 0.5f * v) + 0.5f)); };
            p[0] = b(c); p[1] = b(-sn); p[2] = b(sn); p[3] = b(c);
        },
        kTexColorSpaceLinear, false);
    s.red = BuildTexture("DerudRed", 4, 4, kTexFormatRGBA32, SolidFill(255, 0, 0, 0), kTexColorSpaceSRGB, true);
    s.grey = BuildTexture("DerudGrey", 4, 4, kTexFormatRGBA32, SolidFill(127, 127, 127, 127), kTexColorSpaceSRGB, false);
}

// The look-up textures: the grey ramp, the halo disc and the light attenuation curve.
void BuildLookupTextures(State& s, bool has16)
{
    // The width of 256 makes x itself the grey value; a wider ramp would wrap in the cast.
    Texture2D* ramp = BuildTexture(
        "DerudGrayscaleRamp", 256, 2, kTexFormatRGBA32,
        [](uint8_t* p, int x, int, int, int) { p[0] = p[1] = p[2] = p[3] = static_cast<uint8_t>(x); }, kTexColorSpaceLinear, false);
    // Clamped so that filtering at one end does not blend in the opposite end.
    ramp->SetWrapMode(kTexWrapClamp);
    s.ramp = ramp;
    Texture2D* halo = BuildTexture(
        "DerudHalo", 64, 64, kTexFormatAlpha8,
        [](uint8_t* p, int x, int y, int w, int h) {
            const int hw = w / 2, hh = h / 2;
            // Measured at texel centres, which keeps the disc symmetric: column 0 gives u = -0.984
            // and column 63 gives +0.984.
            const float u = (x - hw + 0.5f) / hw, v = (y - hh + 0.5f) / hh, r2 = u * u + v * v;
            // Truncated: the centre texels of the 64 x 64 disc read 254, not 255.
            *p = r2 > 1.0f ? 0 : static_cast<uint8_t>(static_cast<int>((1.0f - r2) * 255.0f));
        },
        kTexColorSpaceLinear, false);
    halo->SetWrapMode(kTexWrapClamp);
    s.halo = halo;
    // Sixteen bits matter in the dim tail: at d = 0.64 the value 1/17 is stored as 15 in Alpha8
    // but as 3855 in R16.
    Texture2D* attenuation = BuildTexture(
        "DerudAttenuation", 1024, 1, has16 ? kTexFormatR16 : kTexFormatAlpha8,
        [has16](uint8_t* p, int x, int, int w, int) {
            const float a = Attenuation(static_cast<float>(x) / w);
            if (has16)
            {
                const uint16_t v = Word(a);
                std::memcpy(p, &v, 2);
            }
            else
                *p = Byte(a);
        },
        kTexColorSpaceLinear, false);
    attenuation->SetWrapMode(kTexWrapClamp);
    s.attenuation = attenuation;
}

// The defaults a material's empty texture slot samples, one a dimension.
void BuildDefaultTextures(State& s, const GraphicsCaps& caps)
{
    static const uint8_t kBlack[4] = {0, 0, 0, 0};
    static const uint8_t kMid[4] = {128, 128, 128, 128};
    s.blackCube = BuildCube("DerudBlackCube", kBlack, kTexColorSpaceSRGB);
    s.default2D = BuildTexture("DerudDefault2D", 16, 16, kTexFormatRGBA32, SolidFill(128, 128, 128, 128), kTexColorSpaceSRGB, false);
    if (caps.has3DTexture)
        s.default3D = Build3D("DerudDefault3D", 1, 1, 1, kTexFormatRGBA32, kMid, kTexColorSpaceSRGB, false);
    s.defaultCube = BuildCube("DerudDefaultCube", kMid, kTexColorSpaceSRGB);

    Texture3D* default3D = s.default3D.Resolve();
    s.defaultTextures[kTexDim2D] = s.default2D.Resolve()->GetTextureID();
    // Without volume textures the 3D default stays a null id, while its TexEnv below still carries
    // the 3D dimension.
    s.defaultTextures[kTexDim3D] = default3D != nullptr ? default3D->GetTextureID() : TextureID();
    s.defaultTextures[kTexDimCUBE] = s.defaultCube.Resolve()->GetTextureID();
    // Looked up once, during generation. A lookup installed later does not change the stored
    // names, which stay -1 until the next generation.
    const int32_t name = s_PropertyNameLookup != nullptr ? s_PropertyNameLookup("default TexEnvs") : -1;
    for (int dim = 0; dim < kTexDimCount; ++dim)
    {
        s.defaultTexEnvs[dim].textureID = s.defaultTextures[dim];
        s.defaultTexEnvs[dim].texDim = static_cast<TextureDimension>(dim);
        s.defaultTexEnvs[dim].defaultTextureName = name;
    }
}

// The dither masks (2D, and 3D where the device has volume textures).
void BuildDitherMasks(State& s, const GraphicsCaps& caps)
{
    uint8_t dither[256];
    DitherBytes(dither);
    // The 16 layers are stacked vertically, layer k in rows 4k to 4k + 3. Capturing the local
    // array by reference is fine because BuildTexture runs the fill before it returns.
    Texture2D* mask2D = BuildTexture(
        "DerudDitherMask2D", 4, 64, kTexFormatAlpha8,
        [&dither](uint8_t* p, int x, int y, int w, int) { *p = dither[y * w + x]; }, kTexColorSpaceLinear, false);
    // Filtering would blend neighbouring cells, and in the 2D mask adjoining layers too, into
    // values between 0 and 255.
    mask2D->SetFilterMode(kTexFilterNearest);
    s.ditherMask2D = mask2D;
    if (caps.has3DTexture)
    {
        Texture3D* mask3D = Build3D("DerudDitherMask3D", 4, 4, 16, kTexFormatAlpha8, dither, kTexColorSpaceLinear, true);
        mask3D->SetFilterMode(kTexFilterNearest);
        s.ditherMask3D = mask3D;
    }
}

// The specular look-up of N.H against roughness.
void BuildNHxRoughness(State& s, bool has16)
{
    Texture2D* nhx = BuildTexture(
        "DerudNHxRoughness", 256, 64, has16 ? kTexFormatR16 : kTexFormatAlpha8,
        [has16](uint8_t* p, int x, int y, int w, int h) {
            // The half in the divisor keeps r below 1: the last row is 63 / 63.5, about 0.992.
            const float r = y / (h - 0.5f);
            // Stays strictly between 0 and 1, so the logarithm below is finite and never zero. The
            // exponent n then runs from about 3 million in row 0 down to about 1.1 in row 63.
            const float smooth = (1.0f - r) * 0.968f + 0.03f;
            const float n = std::pow(10.0f / std::log2(smooth), 2.0f) / 4.0f;
            // Columns are spaced by the fourth power of N.H, which gives more of them to the
            // narrow peak: column 128 already stands for about 0.84. A shader must raise N.H to
            // the fourth power before sampling.
            const float hv = std::pow(static_cast<float>(x) / (w - 1), 0.25f);
            float v = ((n + 2.0f) / 6.2831855f) * std::pow(hv, n) / 445.72195f;
            // Clamped first, since the peak of the smoothest rows is far above 1 after the
            // division. The gamma curve gives small values more of the stored range; the texture
            // is marked linear, so sampling returns them still encoded.
            v = LinearToGammaSpace(std::fmin(std::fmax(v, 0.0f), 1.0f));
            // Fades the peak column out over rows 0 to 3, where r is at most 0.05: row 0 becomes 0
            // and row 1 keeps about 0.31 of its value.
            if (x == w - 1 && r <= 0.05f)
                v *= r / 0.05f;
            if (has16)
            {
                const uint16_t word = Word(v);
                std::memcpy(p, &word, 2);
            }
            else
                *p = Byte(v);
        },
        kTexColorSpaceLinear, false);
    nhx->SetWrapMode(kTexWrapClamp);
    s.nhxRoughness = nhx;
}
}  // namespace

void GenerateBuiltinTextures()
{
    if (gState.generated || !IsGfxDevice())
        return;
    // Set only once a device exists, so an earlier call without one can be repeated. It must also
    // precede ReinitBuiltinTextures, which returns early while the flag is false.
    gState.generated = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool has16 = caps.supportsTextureFormat[kTexFormatR16];
    State& s = gState;
    BuildColorTextures(s);
    BuildLookupTextures(s, has16);
    BuildDefaultTextures(s, caps);
    BuildDitherMasks(s, caps);
    BuildNHxRoughness(s, has16);
    // The "any" dimension answers with the 2D default. The TexEnv is copied whole, so its texDim
    // also becomes 2D, replacing what the loop in BuildDefaultTextures wrote.
    s.defaultTextures[kTexDimAny] = s.defaultTextures[kTexDim2D];
    s.defaultTexEnvs[kTexDimAny] = s.defaultTexEnvs[kTexDim2D];
    ReinitBuiltinTextures();
}

// Does nothing before generation or without a device. The indices are the device's built-in
// texture parameters and must keep matching them; some textures serve several, such as grey for 3
// and 4.
void ReinitBuiltinTextures()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || !gState.generated)
        return;
    State& s = gState;
    auto bind = [device](int index, Texture* texture) {
        DuvoraDod::TexEnv env;
        if (texture != nullptr)
        {
            env.textureID = texture->GetTextureID();
            env.texDim = texture->GetDimension();
        }
        else
            env.texDim = kTexDimNone;
        // A missing texture is still written, with dimension none, so the parameter does not keep
        // an older binding. This happens for the 3D mask on a device without volume textures.
        device->GetBuiltinParamValues().SetTexEnvParam(index, env);
    };
    Texture* black = s.black.Resolve();
    bind(0, s.white.Resolve());
    bind(1, black);
    bind(2, s.red.Resolve());
    bind(3, s.grey.Resolve());
    bind(4, s.grey.Resolve());
    bind(5, s.ramp.Resolve());
    bind(6, s.ramp.Resolve());
    bind(7, s.normalMap.Resolve());
    bind(8, s.blackCube.Resolve());
    for (int i = 9; i <= 14; ++i)
        bind(i, black);
    bind(15, s.ditherMask3D.Resolve());
    bind(16, s.ditherMask2D.Resolve());
    bind(17, s.randomRotation.Resolve());
    bind(18, s.nhxRoughness.Resolve());
    bind(19, s.blackCube.Resolve());
}

// Also restores the random seed, so the next generation yields the same rotations. The property
// name lookup lives outside State and survives; the device's bindings are not touched here.
void ResetBuiltinTextures() { gState = State(); }

Texture2D* GetWhiteTexture() { return gState.white.Resolve(); }
Texture2D* GetBlackTexture() { return gState.black.Resolve(); }
Texture2D* GetAttenuationTexture() { return gState.attenuation.Resolve(); }
Texture2D* GetHaloTexture() { return gState.halo.Resolve(); }
Cubemap* GetBlackCube() { return gState.blackCube.Resolve(); }
TextureID GetBlackTextureID()
{
    Texture2D* black = GetBlackTexture();
    return black != nullptr ? black->GetTextureID() : TextureID();
}
TextureID GetBlackCubeTextureID()
{
    Cubemap* cube = GetBlackCube();
    return cube != nullptr ? cube->GetTextureID() : TextureID();
}
TextureID GetDefaultTexture(TextureDimension dim)
{
    return dim >= 0 && dim < kTexDimCount ? gState.defaultTextures[dim] : TextureID();
}
void SetPropertyNameLookup(int32_t (*lookup)(const char* name)) { s_PropertyNameLookup = lookup; }

// The reference points into the shared state, so its contents change with a reset or a new
// generation. An out-of-range dimension gets a static empty entry, which keeps the reference
// valid.
const DuvoraDod::TexEnv& GetDefaultTexEnv(TextureDimension dim)
{
    static const DuvoraDod::TexEnv kNone;
    return dim >= 0 && dim < kTexDimCount ? gState.defaultTexEnvs[dim] : kNone;
}
}  // namespace builtintex
