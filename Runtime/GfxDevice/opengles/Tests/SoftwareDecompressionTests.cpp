// Mesa as the oracle of the software decoders: the same blocks are drawn 1:1 point-sampled once
// through Mesa's own decoding (the device samples the format) and once through ours (the
// capability flag cleared, so the device expands the level before uploading), and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/Tests/CompressedBlockFixtures.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
const int kSize = 64;  // texture and target edge: one texel a pixel

// One source holds both stages, told apart by the VERTEX and FRAGMENT defines. The position passes
// through untransformed, so the test needs no matrices, and the sampled colour is written
// unchanged so that the read-back shows the decoder's values.
const char* const kSampleProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
out vec2 uv;
void main() { gl_Position = _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
)";

// Stands in for the material system during a draw: a texture request gets the texture under test
// whatever property or dimension is asked for, and the other kinds get default-constructed
// results. The sheets are ignored, so the test can pass null for them.
class TextureReader : public ShaderPropertyReader
{
public:
    TextureID texture;
    Found GetFloat(const ShaderPropertySheet*, const ShaderPropertySheet*, int, float&) override { return Found(); }
    Found GetVector(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Vector4f&) override { return Found(); }
    Found GetMatrix(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Matrix4x4f&) override { return Found(); }
    Found GetTexture(const ShaderPropertySheet*, const ShaderPropertySheet*, int, TextureDimension, TextureID& out) override
    {
        out = texture;
        return Found{kFoundLocal, 0};
    }
    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet*, const ShaderPropertySheet*, int) override { return ComputeBufferID(); }
};

// Each test draws through DrawLevel, which compares nothing itself: it returns the pixels of one
// decoding path, and the test calls it twice with the flag set differently and compares the two
// results.
class SoftwareDecompressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless.Start(kHostGraphicsAPIGLES3, kSize, kSize);
        // A failed ASSERT inside Start returns only from Start, so the failure has to be checked
        // here before the device is used.
        if (HasFatalFailure())
            return;
        device = headless.device.get();
        SetShaderPropertyReader(&reader);
        // x, y, z, u, v: the whole target, texel centres on pixel centres.
        const float quad[20] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
        // Two triangles share the diagonal from corner 0 to corner 2 and cover the quad, so four
        // vertices are enough.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        vb = device->CreateVertexBuffer();
        device->UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(quad), quad, 0);
        ib = device->CreateIndexBuffer();
        device->UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
        VertexChannelsInfo info;
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        // The texture coordinates follow the three position floats, hence offset 12; with two more
        // floats a vertex takes 20 bytes, the stride DrawLevel passes.
        info.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        decl = device->GetVertexDeclaration(info);
        CreateGpuProgramOutput output;
        program = device->CreateGpuProgram(kShaderGpuProgramGLES3, kSampleProgram, output);
        ASSERT_TRUE(program && program->IsSupported());
        params.reset(output.TakeParams());
        channels = *output.GetChannelAssigns();
    }
    void TearDown() override
    {
        // The reader is a member of this fixture, so the global pointer to it is cleared before
        // the fixture goes.
        SetShaderPropertyReader(nullptr);
        // The device is null when Start failed. The program is tested separately, as its creation
        // can fail after the buffers exist.
        if (device)
        {
            device->DeleteBuffer(vb);
            device->DeleteBuffer(ib);
            if (program)
                device->DestroyGpuProgram(program);
        }
        headless.Stop();
    }

    // Uploads the level (the device decodes it natively or through ours, as the flag says),
    // draws it and reads the target back.
    std::vector<uint8_t> DrawLevel(TextureFormat format, const std::vector<uint8_t>& level, bool native)
    {
        // This flag alone picks the path: set, the driver samples the blocks itself; cleared, the
        // device expands them on the CPU first. It stays as set for later uploads of the same
        // format.
        GetGraphicsCaps().supportsTextureFormat[format] = native;
        const TextureID id = GfxDevice::CreateTextureID();
        ScopedLogCapture warnings;
        device->UploadTexture2D(id, kTexDim2D, level.data(), int(level.size()), kSize, kSize, format, 1, 0, 0, kTexColorSpaceLinear);
        // The warning count proves which path ran. Without it, a flag that was ignored would
        // compare Mesa with itself and pass.
        EXPECT_EQ(native ? 0 : 1, warnings.Count("texture format is not supported, decompressing texture")) << format;
        // Nearest filtering keeps each pixel equal to one texel; a linear filter could blend
        // neighbours and hide or spread a decoder difference.
        device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
        reader.texture = id;
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 0);
        GfxRasterState noCull;
        // With culling and depth off, neither the quad's winding nor its depth can keep it from
        // being drawn.
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        GfxDepthState noDepth;
        noDepth.depthFunc = kFuncDisabled;
        noDepth.depthWrite = 0;
        device->SetDepthState(device->CreateDepthState(noDepth));
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        // Declared at function scope because stageBuffers holds a raw pointer into it, which stays
        // valid through the draw.
        dynamic_array<uint8_t> buffer;
        params->PrepareValues(nullptr, nullptr, buffer, 0, nullptr, nullptr);
        GpuProgram* stagePrograms[kShaderTypeCount] = {};
        const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
        const uint8_t* stageBuffers[kShaderTypeCount] = {};
        // The one program object was built from the source of both stages, so only the vertex slot
        // is filled and the others stay null.
        stagePrograms[kShaderVertex] = program;
        stageParams[kShaderVertex] = params.get();
        stageBuffers[kShaderVertex] = buffer.data();
        device->SetShadersThreadable(stagePrograms, stageParams, stageBuffers);
        VertexStreamSource stream{vb, 20};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device->DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
        device->EndFrame();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data());
        device->DeleteTexture(id);
        EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
        return pixels;
    }

    HeadlessGLESDevice headless;
    // Borrowed from headless, which owns the device; null until SetUp has got past Start.
    GfxDeviceGLES* device = nullptr;
    TextureReader reader;
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    GpuProgram* program = nullptr;
    std::unique_ptr<GpuProgramParameters> params;
    ChannelAssigns channels;
};

// Largest difference of any channel of any pixel.
int WorstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Only the common length is compared, and a size mismatch then returns 256, above the largest
    // byte difference of 255, so no tolerance can accept it.
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return a.size() == b.size() ? worst : 256;
}

// Distinct colours in a read-back: a draw that sampled nothing shows one (the clear colour).
size_t DistinctColors(const std::vector<uint8_t>& pixels)
{
    std::set<uint32_t> colors;
    // The four channels are packed into one integer per pixel, so colours that differ only in
    // alpha count as distinct too.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        colors.insert(uint32_t(pixels[i]) | uint32_t(pixels[i + 1]) << 8 | uint32_t(pixels[i + 2]) << 16 | uint32_t(pixels[i + 3]) << 24);
    return colors.size();
}

TEST_F(SoftwareDecompressionTest, EtcAndEacDecodeExactlyAsMesaDoes)
{
    // 64 / 4 is 16 blocks along an edge, 256 in all.
    const int blocks = (kSize / 4) * (kSize / 4);
    // The colour halves cover every mode; RGBA blocks put random EAC alpha halves in front.
    const std::vector<uint8_t> colour = blockfixtures::EtcColorHalvesOfEveryMode(size_t(blocks), 11);
    const std::vector<uint8_t> alpha = blockfixtures::RandomBytes(size_t(blocks) * 8, 12);
    std::vector<uint8_t> rgba(size_t(blocks) * 16);
    for (int i = 0; i < blocks; ++i)
    {
        // A 16-byte RGBA block is its 8 alpha bytes followed by its 8 colour bytes: block 2 takes
        // alpha bytes 16 to 23 into offset 32 and colour bytes 16 to 23 into offset 40.
        std::memcpy(&rgba[size_t(i) * 16], &alpha[size_t(i) * 8], 8);
        std::memcpy(&rgba[size_t(i) * 16 + 8], &colour[size_t(i) * 8], 8);
    }
    // ETC1 data never holds the ETC2 modes: its blocks are individual and differential only.
    std::vector<uint8_t> etc1 = colour;
    // Bit 1 of byte 3 is the differential flag, and clearing it makes a block individual. This
    // happens for the first three of every five blocks: block 7 (7 % 5 = 2) is changed, block 8 (8
    // % 5 = 3) is left as it is.
    for (int i = 0; i < blocks; ++i)
        if (i % 5 < 3)
            etc1[size_t(i) * 8 + 3] &= uint8_t(~0x02);
    struct Case
    {
        TextureFormat format;
        const std::vector<uint8_t>* level;
    };
    for (const Case& c : {Case{kTexFormatETC1RGB, &etc1}, Case{kTexFormatETC2RGB8, &colour}, Case{kTexFormatETC2RGB8A1, &colour},
                          Case{kTexFormatETC2RGBA8, &rgba}})
    {
        const std::vector<uint8_t> mesa = DrawLevel(c.format, *c.level, true);
        const std::vector<uint8_t> ours = DrawLevel(c.format, *c.level, false);
        EXPECT_EQ(0, WorstDifference(mesa, ours)) << "format " << c.format;
        // Two blank draws would also match exactly, so the image must show many colours before the
        // equality means anything.
        EXPECT_GT(DistinctColors(ours), 200u) << "format " << c.format;
    }
}

TEST_F(SoftwareDecompressionTest, AstcDecodesWithinOneStepOfMesa)
{
    const std::vector<uint8_t> picture = blockfixtures::Gradient(kSize, kSize);
    for (TextureFormat f : {kTexFormatASTCRGBA4x4, kTexFormatASTCRGB6x6, kTexFormatASTCRGBA8x8, kTexFormatASTCRGBA12x12})
    {
        const int b = GetDecompressionBlockSize(f);
        const std::vector<uint8_t> level = blockfixtures::EncodeASTC(picture, kSize, kSize, b);
        // The edge need not be a multiple of the block size: at 12x12, 64 texels take 6 blocks,
        // the last partly outside the image, so 36 blocks of 16 bytes make 576.
        ASSERT_EQ(CalculateImageSize(kSize, kSize, f), level.size()) << f;
        const std::vector<uint8_t> mesa = DrawLevel(f, level, true);
        const std::vector<uint8_t> ours = DrawLevel(f, level, false);
        // One step of difference is accepted here, unlike for ETC, where the match must be exact.
        EXPECT_LE(WorstDifference(mesa, ours), 1) << "format " << f;
        EXPECT_GT(DistinctColors(ours), 30u) << "format " << f;
    }
}

TEST_F(SoftwareDecompressionTest, FormatsWithoutADecoderAreRefused)
{
    // PVRTC is not sampled by Mesa: it always takes our path (its flag is clear at start).
    EXPECT_TRUE(NeedToDecompressTextureFormat(kTexFormatPVRTC4RGBA));
    std::vector<uint8_t> dxt(CalculateImageSize(kSize, kSize, kTexFormatDXT5), 0);
    // Cleared by hand so that the upload has to look for a software decoder, whatever the driver
    // reports for this format.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = false;
    const TextureID id = GfxDevice::CreateTextureID();
    ScopedLogCapture log;
    device->UploadTexture2D(id, kTexDim2D, dxt.data(), int(dxt.size()), kSize, kSize, kTexFormatDXT5, 1, 0, 0, kTexColorSpaceLinear);
    EXPECT_TRUE(log.Contains("WARNING: DXT texture format is not supported, decompressing texture"));
    EXPECT_TRUE(log.Contains("Texture upload refused"));
    // A refused upload must leave the id without a GL texture. The same id is used again below, so
    // the later checks start from nothing.
    EXPECT_EQ(0u, TextureIdMap::QueryNativeTexture(id));
    // A PVRTC level whose edges are not powers of two is refused as well.
    std::vector<uint8_t> pvrtc(CalculateImageSize(12, 8, kTexFormatPVRTC4RGB), 0);
    device->UploadTexture2D(id, kTexDim2D, pvrtc.data(), int(pvrtc.size()), 12, 8, kTexFormatPVRTC4RGB, 1, 0, 0, kTexColorSpaceLinear);
    EXPECT_EQ(0u, TextureIdMap::QueryNativeTexture(id));
    // A power-of-two one uploads as RGBA.
    std::vector<uint8_t> pot(CalculateImageSize(8, 8, kTexFormatPVRTC4RGB), 0);
    device->UploadTexture2D(id, kTexDim2D, pot.data(), int(pot.size()), 8, 8, kTexFormatPVRTC4RGB, 1, 0, 0, kTexColorSpaceLinear);
    EXPECT_NE(0u, TextureIdMap::QueryNativeTexture(id));
    device->DeleteTexture(id);
}
}
