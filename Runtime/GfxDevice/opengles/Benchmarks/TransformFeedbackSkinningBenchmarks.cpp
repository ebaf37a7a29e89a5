// Transform-feedback skinning of 100 meshes of 5,000 vertices (4 bones a vertex, 32 bones,
// normals and tangents) on llvmpipe, through the device (pose updates, the queued captures run
// as one batch, then a finish so the driver's work is counted), against the engine's CPU skinning
// kernel on the same meshes in the same run (target: at least 0.5 of its throughput; llvmpipe
// runs the shader on the CPU).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
constexpr int kMeshes = 100;
constexpr int kVertices = 5000;
constexpr int kBones = 32;
// 12 + 12 + 16 = 40 bytes, or 10 floats a vertex. The offsets 12 and 24 given to the CPU kernel
// follow from this layout and must change with it.
constexpr int kStride = 40;  // position, normal, tangent
constexpr uint32_t kChannels = TransformFeedbackSkinning::kChannelVertexBit | TransformFeedbackSkinning::kChannelNormalBit |
                               TransformFeedbackSkinning::kChannelTangentBit;

// The input shared by both benchmarks: one set of bones, and vertices and influences for each
// mesh. outputs is written by the CPU kernel only; the device writes to its own buffers.
struct Meshes
{
    std::vector<Matrix4x4f> bones;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<std::vector<BoneInfluence>> skins;

    Meshes() : bones(kBones), inputs(kMeshes), outputs(kMeshes), skins(kMeshes)
    {
        // A fixed seed gives the same sequence in each run, so results can be compared between
        // runs.
        std::mt19937 engine(1);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::uniform_int_distribution<int> bone(0, kBones - 1);
        // The quaternion's w is fixed at 1, which keeps its length at 1 or more, so Normalize
        // never divides by zero whatever the random parts are.
        for (Matrix4x4f& m : bones)
            m.SetTRS(Vector3f(value(engine), value(engine), value(engine)),
                     Normalize(Quaternionf(value(engine), value(engine), value(engine), 1.0f)), Vector3f::one);
        for (int i = 0; i < kMeshes; ++i)
        {
            // 5000 * 40 / 4 = 50,000 floats a mesh.
            inputs[i].resize(kVertices * kStride / 4);
            for (float& f : inputs[i])
                f = value(engine);
            outputs[i].resize(inputs[i].size());
            skins[i].resize(kVertices);
            // The weights sum to 1. The four bone indices are drawn independently from 0 to 31, so
            // a vertex may name the same bone twice.
            for (BoneInfluence& e : skins[i])
                e = {{0.4f, 0.3f, 0.2f, 0.1f}, {bone(engine), bone(engine), bone(engine), bone(engine)}};
        }
    }
};

Meshes& TheMeshes()
{
    // Built on first use and kept until the program exits, so raw pointers into it stay valid for
    // the whole of a benchmark.
    static Meshes meshes;
    return meshes;
}

// The device side of the benchmark: four objects per mesh, held in parallel lists under the same
// index. device is null after any failed step, which is the one thing callers need to test.
struct Scene
{
    Scene()
    {
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        if (!DerudSetupGLContexts(backend.get()))
            return;
        GfxDeviceGLES::SetHeadlessFramebufferSize(16, 16);
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        // Checked before the device is made global and before any buffer exists, so dropping it
        // here leaves nothing else to undo.
        if (!device || !GetGraphicsCaps().hasTransformFeedback)
        {
            device.reset();
            return;
        }
        SetGfxDevice(device.get());
        Meshes& meshes = TheMeshes();
        for (int i = 0; i < kMeshes; ++i)
        {
            GfxBuffer* source = device->CreateVertexBuffer();
            device->UpdateBuffer(source, kGfxBufferModeImmutable, kGfxBufferLabelDefault, meshes.inputs[i].size() * 4,
                                 meshes.inputs[i].data(), 0);
            GfxBuffer* skin = device->CreateVertexBuffer();
            device->UpdateBuffer(skin, kGfxBufferModeImmutable, kGfxBufferLabelDefault, meshes.skins[i].size() * sizeof(BoneInfluence),
                                 meshes.skins[i].data(), 0);
            GfxBuffer* out = device->CreateVertexBuffer();
            // Only storage, 5000 * 40 = 200,000 bytes, which the captures fill.
            device->UpdateBuffer(out, kGfxBufferModeStreamOut, kGfxBufferLabelDefault, size_t(kVertices) * kStride, nullptr, 0);
            sources.push_back(source);
            skinBuffers.push_back(skin);
            outputs.push_back(out);
            poses.push_back(device->CreateGPUSkinPoseBuffer());
        }
    }
    ~Scene()
    {
        if (device)
        {
            for (GPUSkinPoseBuffer* pose : poses)
                device->DeleteGPUSkinPoseBuffer(pose);
            for (std::vector<GfxBuffer*>* list : {&sources, &skinBuffers, &outputs})
                for (GfxBuffer* b : *list)
                    device->DeleteBuffer(b);
            SetGfxDevice(nullptr);
            device.reset();
        }
        // Tested apart from device, because the backend may exist when the device could not be
        // made.
        if (backend)
        {
            DerudTeardownGLContexts();
            SetGLContextBackend(nullptr);
        }
        // The capabilities are global and would otherwise outlive the device they describe.
        GetGraphicsCaps().Reset();
    }

    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
    std::vector<GfxBuffer*> sources, skinBuffers, outputs;
    std::vector<GPUSkinPoseBuffer*> poses;
};

void BM_TransformFeedbackSkinning(benchmark::State& state)
{
    Scene s;
    if (!s.device)
        return state.SkipWithError("no headless context with transform feedback");
    Meshes& meshes = TheMeshes();
    auto skinAll = [&]() {
        s.device->BeginFrame();
        for (int i = 0; i < kMeshes; ++i)
        {
            s.device->UpdateSkinPoseBuffer(s.poses[i], meshes.bones.data(), kBones);
            // The last argument is true only for i = 99, so the captures of the first 99 meshes
            // stay queued and run together with the last one.
            s.device->SkinOnGPU(VertexStreamSource{s.sources[i], kStride}, s.skinBuffers[i], s.poses[i], s.outputs[i], kVertices, 4,
                                kChannels, i == kMeshes - 1);
        }
        s.device->GetApi().glFinish();
        s.device->EndFrame();  // the pool's frame advances, as in the player
    };
    // One pass before timing: a device that builds no skinning program queues nothing, and
    // timing that would measure an empty loop.
    skinAll();
    if (TransformFeedbackSkinning::GetCachedProgramCount() == 0)
        return state.SkipWithError("no transform-feedback skinning program was built");
    for (auto _ : state)
        skinAll();
    // 100 * 5000 = 500,000 vertices an iteration. The CPU benchmark counts the same way, so the
    // two rates divide directly.
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}
BENCHMARK(BM_TransformFeedbackSkinning)->Unit(benchmark::kMillisecond);

void BM_Anchor_CPUSkinningKernel(benchmark::State& state)
{
    Meshes& meshes = TheMeshes();
    std::vector<SkinMeshInfo*> tasks;
    for (int i = 0; i < kMeshes; ++i)
    {
        SkinMeshInfo* task = SkinMeshInfo::Allocate(kBones, 0);
        // Each task has its own copy of the pose, while the skin and vertex pointers set below are
        // borrowed from TheMeshes.
        for (int b = 0; b < kBones; ++b)
            task->cachedPose[b] = meshes.bones[b];
        task->boneCount = kBones;
        task->bonesPerVertex = 4;
        task->compactSkin = meshes.skins[i].data();
        task->inVertices = reinterpret_cast<const std::uint8_t*>(meshes.inputs[i].data());
        task->outVertices = reinterpret_cast<std::uint8_t*>(meshes.outputs[i].data());
        task->inStride = task->outStride = kStride;
        task->skinNormals = task->skinTangents = true;
        task->normalOffset = 12;
        task->tangentOffset = 24;
        task->vertexCount = kVertices;
        // The same tasks run again in every iteration, so they must survive the kernel. They are
        // released after the loop.
        task->freeAfterJob = false;
        tasks.push_back(task);
    }
    for (auto _ : state)
    {
        for (SkinMeshInfo* task : tasks)
            DeformSkinnedMesh(*task);
        // Makes the compiler treat memory as observed, so the writes to the output vertices cannot
        // be optimised away.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
    for (SkinMeshInfo* task : tasks)
        SkinMeshInfo::Deallocate(task);
}
BENCHMARK(BM_Anchor_CPUSkinningKernel)->Unit(benchmark::kMillisecond);
}
