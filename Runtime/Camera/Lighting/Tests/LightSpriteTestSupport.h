/*
 * Runs light sprite drawing against a recording device and keeps what was submitted, so that tests
 * can inspect it afterwards. The fixture installs its device as the current one, and that device
 * hands out the recording VBO when the renderer asks for a dynamic VBO. Both recorders forward to
 * their base class, so the ordinary path still runs underneath. A batch gets its vertex bytes only
 * when its fence is put, and draw ranges appear once chunks are drawn, so the results are read
 * after rendering. The fixture's destructor puts the previous device back.
 */
#pragma once

// A recording device whose dynamic VBO keeps each draw's parameters and whose geometry job
// scheduling keeps each batch's vertex counts; a plain shader for the halo and flare materials;
// a camera that is the render manager's current one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Lighting/LightSprites.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

namespace spritetest
{
struct Draw
{
    uint32_t firstVertex, vertexCount, indexCount;
};

class DrawRecordingVBO : public MemoryDynamicVBO
{
public:
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t available,
                   VertexDeclaration* declaration, const DrawParams* params) override
    {
        // A draw without parameters is forwarded but leaves no record, so the counts below cover
        // only draws with an explicit range.
        if (params != nullptr)
            draws.push_back(Draw{params->firstVertex, params->vertexCount, params->indexCount});
        MemoryDynamicVBO::DrawChunk(handle, channels, available, declaration, params);
    }
    std::vector<Draw> draws;
};

class SpriteDevice : public RecordingGfxDevice
{
public:
    struct Batch
    {
        std::vector<uint32_t> jobVertices;
        std::vector<uint8_t> vertices;  // what the jobs wrote, copied when the fence is put
        GfxPrimitiveType topology;
        DynamicVBOChunkHandle chunk;
    };
    void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions, int count,
                                                GfxPrimitiveType topology, DynamicVBOChunkHandle* outHandle) override
    {
        Batch batch;
        batch.topology = topology;
        for (int i = 0; i < count; ++i)
            batch.jobVertices.push_back(instructions[i].vertexCount);
        // The base call fills the handle, so the chunk can be copied only after it.
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(function, instructions, count, topology, outHandle);
        batch.chunk = *outHandle;
        batches.push_back(batch);
    }
    void PutGeometryJobFence(UniqueSmallID fence) override
    {
        RecordingGfxDevice::PutGeometryJobFence(fence);
        // Only the newest batch is looked at, so its fence must be put before the next batch is
        // scheduled, or its vertices stay empty. A batch that already has its bytes is not copied
        // again.
        if (batches.empty() || !batches.back().vertices.empty() || batches.back().chunk.vbPtr == nullptr)
            return;
        uint32_t total = 0;
        for (uint32_t v : batches.back().jobVertices)
            total += v;
        const uint8_t* from = static_cast<const uint8_t*>(batches.back().chunk.vbPtr);
        // The jobs' vertices are taken as one run from the start of the chunk: jobs of 4 and 8
        // vertices copy 12 strides.
        batches.back().vertices.assign(from, from + total * lightsprites::kVertexStride);
    }
    // Only the latest VBO is remembered, so the draw totals of the fixture cover that one alone.
    DynamicVBO* CreateDynamicVBO() override { return vbo = new DrawRecordingVBO(); }
    // The index counts vertices, not bytes, and is not checked against the batch. The pointer
    // lasts as long as the batch's byte vector is unchanged.
    const lightsprites::Vertex* VertexAt(const Batch& batch, size_t i) const
    {
        return reinterpret_cast<const lightsprites::Vertex*>(batch.vertices.data()) + i;
    }

    std::vector<Batch> batches;
    DrawRecordingVBO* vbo = nullptr;
};

// The name goes between quotes unescaped, so it must not contain a quote itself.
inline std::string SpriteShaderText(const char* name)
{
    return std::string("Shader \"") + name +
           "\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
}

inline ScreenManager* MakeScreen()
{
    ScreenManagerHeadless::Display display;
    // A square display agrees with the aspect of 1 that the fixture gives its camera.
    display.width = display.height = 128;
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

class SpriteTest : public ::testing::Test
{
protected:
    SpriteTest()
    {
        SetScreenManagerFactory(&MakeScreen);
        InitScreenManager();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        // Default caps keep the shader parse below independent of what an earlier test left in
        // this global.
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        m_Shader = CreateObjectFromCode<Shader>();
        m_Shader->SetScript(TextAsset::ScriptString(SpriteShaderText("Test/Sprite").c_str()), false);
        Derud::GameObject& go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        m_Camera = go.QueryComponent<Camera>();
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(100.0f);
        m_Camera->SetAspect(1.0f);
        if (GetRenderManagerPtr() != nullptr)
            GetRenderManager().SetCurrentCamera(m_Camera);
    }
    // The globals are cleared here in the body, while the device and the object model are still
    // alive as members.
    ~SpriteTest() override
    {
        if (GetRenderManagerPtr() != nullptr)
            GetRenderManager().SetCurrentCamera(nullptr);
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetGfxDevice(m_Previous);
    }

    // A failed allocation is reported as a test failure, yet the texture is still returned.
    Texture2D& MakeTexture(int size = 64)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0));
        return *texture;
    }
    uint32_t DrawnVertices() const
    {
        uint32_t total = 0;
        if (m_Device.vbo != nullptr)
            for (const Draw& d : m_Device.vbo->draws)
                total += d.vertexCount;
        return total;
    }
    size_t DrawCount() const { return m_Device.vbo != nullptr ? m_Device.vbo->draws.size() : 0; }

    // Declared first, so it is built before the device and destroyed after it.
    lighttest::ScopedLightingModel m_Model;
    SpriteDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    Shader* m_Shader = nullptr;
    Camera* m_Camera = nullptr;
};
}
