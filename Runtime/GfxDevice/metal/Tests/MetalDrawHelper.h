/*
 * Supplies the tests with a complete minimal draw, so that they only have to set the state they
 * examine. The constructor builds the programs, describes their parameters and vertex layout and
 * fills a first quad. After that SetQuad replaces the geometry, SetShaders packs the parameter
 * streams and binds the programs, and Draw issues the buffers. The shader sources, the parameter
 * offsets, the Vertex layout and the packed stream describe the same data in four places and have
 * to be changed together.
 */
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

// A coloured-vertex program pair in the shading-language subset, its parameters (the MVP at 0
// and a tint at 64 of the vertex constants) and a quad mesh, drawn through the device as the
// engine draws: SetShadersThreadable, then DrawBuffers.
inline const char* kTintVertexSource = R"(
using namespace metal;
struct VIn { float4 pos [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VOut { float4 pos [[position]]; float4 color; };
struct Globals { float4x4 mvp; float4 tint; };
vertex VOut xlatMtlMain(VIn in [[stage_in]], constant Globals& cb [[buffer(0)]])
{
    VOut o;
    o.pos = cb.mvp * in.pos;
    o.color = in.color * cb.tint;
    return o;
}
)";
// VOut has to agree with the vertex program's output: a varying read here but not written there
// makes pipeline creation fail.
inline const char* kTintFragmentSource = R"(
using namespace metal;
struct VOut { float4 pos [[position]]; float4 color; };
fragment half4 xlatMtlMain(VOut in [[stage_in]]) { return half4(in.color); }
)";

// Keeps a reference to the device and deletes its buffers through it, so a helper has to be
// destroyed before the device is.
struct MetalDrawHelper
{
    // 16 bytes without padding: the position at 0 and the colour at 12, the offsets the
    // constructor declares. Draw passes the size as the stride.
    struct Vertex
    {
        float x, y, z;
        uint8_t r, g, b, a;
    };

    explicit MetalDrawHelper(GfxDeviceMetal& d) : device(d)
    {
        dynamic_array<unsigned char> vs, fs;
        // The length comes from strlen, so the terminating zero is not part of the source.
        vs.assign(reinterpret_cast<const unsigned char*>(kTintVertexSource),
                  reinterpret_cast<const unsigned char*>(kTintVertexSource) + strlen(kTintVertexSource));
        fs.assign(reinterpret_cast<const unsigned char*>(kTintFragmentSource),
                  reinterpret_cast<const unsigned char*>(kTintFragmentSource) + strlen(kTintFragmentSource));
        vertexProgram.reset(CreateMetalShaderDuvoraDod(kShaderGpuProgramMetalVS, vs));
        fragmentProgram.reset(CreateMetalShaderDuvoraDod(kShaderGpuProgramMetalFS, fs));
        // 80 bytes are the 64 of the 4x4 matrix plus the 16 of the tint, as in the shader's
        // Globals.
        const int cb = vertexParams.AddConstantBuffer("Globals", 80, 0);
        vertexParams.AddVectorParam(64, kShaderParamFloat, 4, "_Tint", cb, nullptr);
        // The matrix is registered as a built-in parameter and SetShaders does not push it, so its
        // value comes from the device's transforms.
        vertexParams.GetBuiltinParams().mat[kShaderInstanceMatMVP].location = 0;
        // These bindings pair the engine's channels with attribute(0) and attribute(1) of VIn.
        channels.Bind(kShaderChannelVertex, kVertexCompAttrib0);
        channels.Bind(kShaderChannelColor, VertexComponent(kVertexCompAttrib0 + 1));
        VertexChannelsInfo info;
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        info.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        declaration = device.GetVertexDeclaration(info);
        SetQuad(-1, -1, 1, 1, 255, 255, 255);
    }
    ~MetalDrawHelper()
    {
        if (vb)
            device.DeleteBuffer(vb);
        if (ib)
            device.DeleteBuffer(ib);
    }

    // A quad over clip-space (x0, y0)-(x1, y1) in one colour, with 16-bit indices.
    void SetQuad(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b)
    {
        const Vertex v[4] = {{x0, y0, 0.5f, r, g, b, 255}, {x1, y0, 0.5f, r, g, b, 255}, {x1, y1, 0.5f, r, g, b, 255},
                             {x0, y1, 0.5f, r, g, b, 255}};
        // Both triangles share the diagonal from corner 0 to corner 2 and have the same winding.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        if (!vb)
            vb = device.CreateVertexBuffer();
        if (!ib)
            ib = device.CreateIndexBuffer();
        // Tests call SetQuad again between two draws of one frame, so this update must leave the
        // data of draws already encoded intact.
        device.UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(v), v, 0);
        device.UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
    }

    void SetShaders(float r = 1, float g = 1, float b = 1, float a = 1)
    {
        // Default group (empty), the constant buffer's group (the tint), no textures.
        stream.clear();
        auto push = [&](const void* p, size_t n) {
            const uint8_t* b8 = static_cast<const uint8_t*>(p);
            stream.insert(stream.end(), b8, b8 + n);
        };
        const int32_t end = -1, zero = 0, index = 0;
        const float tint[4] = {r, g, b, a};
        // The vertex stream comes to 32 bytes: -1 closing the empty group, buffer index 0, 16
        // bytes of tint, -1 closing that group, and a texture count of 0. The fragment stream
        // holds just the first and last of these.
        push(&end, 4);
        push(&index, 4);
        push(tint, 16);
        push(&end, 4);
        push(&zero, 4);
        fragmentStream.clear();
        fragmentStream.resize(8);
        std::memcpy(fragmentStream.data(), &end, 4);
        std::memcpy(fragmentStream.data() + 4, &zero, 4);
        GpuProgram* programs[kShaderTypeCount] = {nullptr, vertexProgram.get(), fragmentProgram.get()};
        const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, &vertexParams, &fragmentParams};
        // The data pointers are taken only after both streams are complete, because growing a
        // vector can move its storage.
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, stream.data(), fragmentStream.data()};
        device.SetShadersThreadable(programs, params, buffers);
    }

    void Draw(const DrawBuffersRange* ranges = nullptr, int rangeCount = 1, bool indexed = true)
    {
        // Used when no ranges are given: the whole quad, with rangeCount ignored.
        DrawBuffersRange whole;
        whole.indexCount = 6;
        whole.vertexCount = 4;
        VertexStreamSource stream0{vb, sizeof(Vertex)};
        device.DrawBuffers(indexed ? ib : nullptr, &stream0, 1, ranges ? ranges : &whole, ranges ? rangeCount : 1, declaration,
                           channels);
    }

    GfxDeviceMetal& device;
    // Open to the tests, which may swap in another program before calling SetShaders.
    std::unique_ptr<GpuProgramMetal> vertexProgram, fragmentProgram;
    GpuProgramParameters vertexParams, fragmentParams;
    ChannelAssigns channels;
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    std::vector<uint8_t> stream, fragmentStream;
};
