// Batched sprites against their anchor, both in the same run:
//   RenderMultiple of 8,000 four-vertex sprites on the null device (geometry jobs write 768 kB
//   of vertices into the dynamic buffer, batches scheduled and drawn)
//   vs memcpy of the same vertex bytes  (within 4x)

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// At 64 sprites a job this fills 125 jobs, under the 128 a batch may hold.
constexpr int kSprites = 8000;
// 8,000 x 4 x 24 = 768,000 bytes. The 24 holds only while the channels bound below ask for no
// normals or tangents, which would widen the stride.
constexpr size_t kVertexBytes = (size_t)kSprites * 4 * 24;  // position, colour, uv

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

void BM_SpriteRenderMultiple8000Sprites(benchmark::State& state)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    GetGraphicsCaps().maxTextureSize = 4096;
    {
        // The inner block destroys the model, and the objects made in it, while the device is
        // still set.
        ScopedObjectModel model(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        texture->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0);
        Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
        // The rect covers the whole texture: 64 pixels at 100 per unit make a quad 0.64 units
        // wide.
        sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshTypeFullRect, Vector4f());
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);

        // RenderMultiple reads this array through a raw pointer, so it must not be resized after
        // data.entries is set.
        std::vector<RenderMultipleEntry> entries(kSprites);
        for (int i = 0; i < kSprites; ++i)
        {
            Derud::GameObject& go = CreateGameObject("Sprite", "Transform", "SpriteRenderer", nullptr);
            SpriteRenderer& renderer = *go.QueryComponent<SpriteRenderer>();
            // With one shared sprite, the geometry is looked up once per RenderMultiple call and
            // each job holds a single reference to it.
            renderer.SetSprite(sprite);
            renderer.UpdateTransformInfo();
            Matrix4x4f world;
            // A grid 100 sprites wide: i = 250 lands at (50, 2).
            world.SetTranslate(Vector3f((float)(i % 100), (float)(i / 100), 0.0f));
            entries[i].worldMatrix = world;
            entries[i].renderer = &renderer;
        }
        RenderMultipleMeshData data;
        data.entries = entries.data();
        data.count = kSprites;
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        for (auto _ : state)
        {
            // The sprites drawn come from data; entry 0 only supplies the object to call.
            entries[0].renderer->RenderMultiple(data, channels);
            device.EndGeometryJobFrame();
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * (int64_t)kVertexBytes);
        Renderer::UpdateAllRenderersInternal(true);
    }
    GetGraphicsCaps().Reset();
    // The device is a local, so the global pointer is cleared before it goes out of scope.
    SetGfxDevice(nullptr);
}
// Wall time also covers work done on other threads, which the main thread's CPU time would miss.
BENCHMARK(BM_SpriteRenderMultiple8000Sprites)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Anchor_MemcpyOfTheSpriteVertexBytes(benchmark::State& state)
{
    // Both buffers are written here, so first-touch page faults stay out of the timed loop.
    std::vector<unsigned char> source(kVertexBytes, 1), vertices(kVertexBytes);
    for (auto _ : state)
    {
        std::memcpy(vertices.data(), source.data(), kVertexBytes);
        // Letting the pointer escape, together with the clobber, keeps the compiler from dropping
        // the copy.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kVertexBytes);
}
BENCHMARK(BM_Anchor_MemcpyOfTheSpriteVertexBytes)->Unit(benchmark::kMicrosecond);
} // namespace
