// Starts the engine foundation the way the player will, puts it to work and shuts it down:
// memory manager and run-time registry, job workers skinning a mesh in parallel (checked
// against the single-threaded scalar kernel), a background worker handing results back to the
// main thread, then clean-up in reverse order. Exits 0 when every check holds.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/SkinningKernels.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Argv.h"

namespace
{
// 1 << 18 is 262144 vertices. Keep it a multiple of kVerticesPerJob: the job count is a plain
// integer division (64 here), and SkinBlock has no case for a shorter last block.
constexpr int kVertexCount = 1 << 18;
constexpr int kBoneCount = 32;
constexpr int kVerticesPerJob = 4096;
// The kernel's vertex size is in bytes, while the buffers are float arrays, so offsets into them
// are counted in floats.
constexpr int kFloatsPerVertex = kSkinVertexSizeTangents / sizeof(float);

// One instance is shared by all the jobs, which only read it. The pointers are borrowed from
// RunSkinning, whose arrays must stay alive and unresized until the fence completes.
struct SkinJob
{
    const Matrix4x4f* bones;
    const float* source;
    const BoneInfluence* influences;
    float* destination;
};

// Skins block `index`, writing only that block's part of the destination. The ranges never
// overlap, so the jobs need no lock.
void SkinBlock(void* userData, unsigned index)
{
    const SkinJob& job = *static_cast<const SkinJob*>(userData);
    // Index 3 starts at vertex 12288. Influences step by one entry per vertex, the float buffers
    // by kFloatsPerVertex.
    const size_t first = (size_t)index * kVerticesPerJob;
    const float* begin = job.source + first * kFloatsPerVertex;
    s_SkinVertices4Bones_Tangents_SSE2(job.bones, begin, begin + (size_t)kVerticesPerJob * kFloatsPerVertex,
                                       job.influences + first, job.destination + first * kFloatsPerVertex);
}

// Deterministic inputs: no clock, no random device, so every run skins the same mesh.
uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state;
}

// Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient lies in [0, 1)
// and never rounds up to 1.
float RandomUnit(uint32_t& state) { return (float)(NextRandom(state) >> 8) / (float)(1u << 24); }

void MakeMesh(std::vector<Matrix4x4f>& bones, dynamic_array<float, 16>& vertices, dynamic_array<BoneInfluence, 16>& influences)
{
    uint32_t state = 12345;
    bones.resize(kBoneCount);
    for (Matrix4x4f& bone : bones)
    {
        const Vector3f euler(RandomUnit(state) * 6.28f, RandomUnit(state) * 6.28f, RandomUnit(state) * 6.28f);
        const Vector3f position(RandomUnit(state) * 10.0f, RandomUnit(state) * 10.0f, RandomUnit(state) * 10.0f);
        // Unit scale, so each bone only rotates and moves.
        bone.SetTRS(position, EulerToQuaternion(euler), Vector3f(1.0f, 1.0f, 1.0f));
    }
    vertices.resize_initialized((size_t)kVertexCount * kFloatsPerVertex, 0.0f);
    // Every float of a vertex gets a value in [-1, 1), normals and tangents included. They are not
    // unit length, which is no matter when only two kernels' results are compared.
    for (float& value : vertices)
        value = RandomUnit(state) * 2.0f - 1.0f;
    influences.resize_initialized(kVertexCount, BoneInfluence());
    for (BoneInfluence& influence : influences)
    {
        float total = 0.0f;
        for (int j = 0; j < 4; ++j)
        {
            influence.weight[j] = RandomUnit(state);
            // The modulo keeps the index within the bones array, 0 to 31. One vertex may name the
            // same bone twice.
            influence.boneIndex[j] = (int32_t)(NextRandom(state) % kBoneCount);
            total += influence.weight[j];
        }
        // Dividing by the total makes the four weights add up to 1, apart from rounding.
        for (float& weight : influence.weight)
            weight /= total;
    }
}

struct HandBack
{
    int checksumOnWorker = 0;
    int deliveredOnMainThread = 0;
    bool deliveredOnMain = false;
};

// Runs inside ExecuteMainThreadJobs. The flag takes the result of the thread check, so delivery on
// any other thread leaves it false and the check in RunBackgroundHandBack fails.
void FinishOnMainThread(void* userData)
{
    HandBack& handBack = *static_cast<HandBack*>(userData);
    handBack.deliveredOnMainThread = handBack.checksumOnWorker;
    handBack.deliveredOnMain = Thread::CurrentThreadIsMainThread();
}

void WorkInBackground(void* userData)
{
    HandBack& handBack = *static_cast<HandBack*>(userData);
    // 1 + 2 + ... + 1000 = 1000 * 1001 / 2 = 500500, the number RunBackgroundHandBack expects.
    for (int i = 1; i <= 1000; ++i)
        handBack.checksumOnWorker += i;
    // Queued only after the sum is complete, because the callback reads checksumOnWorker.
    GetBackgroundJobQueue().QueueMainThreadJob(FinishOnMainThread, userData);
}

bool RunSkinning()
{
    std::vector<Matrix4x4f> bones;
    dynamic_array<float, 16> vertices(kMemVertexData);
    dynamic_array<BoneInfluence, 16> influences(kMemVertexData);
    MakeMesh(bones, vertices, influences);

    dynamic_array<float, 16> parallel(kMemVertexData);
    dynamic_array<float, 16> reference(kMemVertexData);
    // Both outputs get their full size before data() is taken, since resizing later could move the
    // storage under the jobs.
    parallel.resize_initialized(vertices.size(), 0.0f);
    reference.resize_initialized(vertices.size(), 0.0f);

    SkinJob job = {bones.data(), vertices.data(), influences.data(), parallel.data()};
    JobFence fence;
    ScheduleJobForEachInternal(fence, SkinBlock, &job, kVertexCount / kVerticesPerJob, nullptr);
    // Has to come before the comparison and before `job` and the arrays go out of scope, as the
    // workers use them through raw pointers.
    CompleteFenceInternal(fence);

    s_SkinVertices4Bones_Tangents_Scalar(bones.data(), vertices.data(), vertices.data() + vertices.size(),
                                         influences.data(), reference.data());
    // Compares bits, without a tolerance: the SSE2 kernel has to round exactly as the scalar one
    // does, and even 0.0 against -0.0 would count as different.
    const bool same = std::memcmp(parallel.data(), reference.data(), vertices.size() * sizeof(float)) == 0;
    printf_console("Skinned %d vertices with 4 bones each in %d jobs on %d workers: %s the single-threaded result.\n",
                   kVertexCount, kVertexCount / kVerticesPerJob, GetJobQueueThreadCount(),
                   same ? "identical to" : "DIFFERENT FROM");
    return same;
}

bool RunBackgroundHandBack()
{
    HandBack handBack;
    GetBackgroundJobQueue().ScheduleJob(WorkInBackground, &handBack);
    // The player loop drains the main-thread list once per frame; here we drain until it arrives.
    for (int frame = 0; frame < 10000 && !handBack.deliveredOnMain; ++frame)
    {
        // FinishOnMainThread runs within this call, on this thread. The loop gives up after 10000
        // passes, so a lost job ends in a failed check instead of a hang.
        GetBackgroundJobQueue().ExecuteMainThreadJobs();
        if (!handBack.deliveredOnMain)
            Thread::Sleep(0.001);
    }
    const bool ok = handBack.deliveredOnMain && handBack.deliveredOnMainThread == 500500;
    printf_console("Background worker computed %d and handed it back to the main thread: %s.\n",
                   handBack.deliveredOnMainThread, ok ? "ok" : "FAILED");
    return ok;
}
}

int main(int argc, char** argv)
{
    // The order of the player's run-time start-up: main thread, memory manager, registry.
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    MemoryManager::StaticInitialize();
    SetupArgv(argc, argv);
    ExecuteInitializations();
    CreateJobSystem();

    // Both results are stored before they are combined, so a failed skinning check skips neither
    // the second check nor the clean-up.
    const bool skinned = RunSkinning();
    const bool handedBack = RunBackgroundHandBack();
    printf_console("Memory: %zu bytes allocated, %zu reserved.\n",
                   GetMemoryManager().GetTotalAllocatedMemory(), GetMemoryManager().GetTotalReservedMemory());

    DestroyJobSystem();
    ExecuteCleanup(); // also shuts the background queue down

    MemoryManager::StaticDestroy();
    printf_console("Foundation shut down cleanly.\n");
    return skinned && handedBack ? 0 : 1;
}
