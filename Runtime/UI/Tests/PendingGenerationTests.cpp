// Tearing down renderers and canvases while a batch generation is still on the job workers: the
// jobs read the instruction list and take references on its meshes, so every release of an
// instruction's mesh comes after the generation of the canvas that owns the instruction.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"

namespace
{
using namespace UI;

// Holds the only worker until opened, so that the generation chain stays queued and runs only
// when the main thread waits for it.
struct WorkerGate
{
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};
    JobFence fence;

    static void Hold(void* userData)
    {
        WorkerGate& gate = *static_cast<WorkerGate*>(userData);
        gate.started.store(true);
        while (!gate.open.load())
            std::this_thread::yield();
    }

    // True once the worker runs the holding job (the main thread must not pick it up itself).
    bool Close()
    {
        ScheduleJobInternal(fence, &Hold, this);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!started.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    void Open()
    {
        open.store(true);
        CompleteFenceInternal(fence);
    }
};

// Mesh data that notes, when its last reference goes, whether the generation of the given
// batches had ended by then.
class ReleaseProbe final : public SharedMeshData
{
public:
    ReleaseProbe(const SharedMeshData& from, const Batches& batches, int& released, bool& generationEnded)
        : SharedMeshData(from), m_Batches(batches), m_Released(released), m_GenerationEnded(generationEnded)
    {
    }
    ~ReleaseProbe() override
    {
        ++m_Released;
        m_GenerationEnded = m_Batches.generationFence.IsClear() && m_Batches.geometryJobFence == 0;
    }

private:
    const Batches& m_Batches;
    int& m_Released;
    bool& m_GenerationEnded;
};

class PendingGenerationTest : public canvastest::CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        CreateJobQueue("Derud Job System", "Worker Thread", 1);
    }
    void TearDown() override
    {
        CanvasTest::TearDown();
        DestroyJobQueue();
    }

    // The frame's canvas update without the drawing that would wait for it: an overlay canvas of
    // a display that is not shown.
    static void ScheduleOnly() { GetCanvasManager().WillRenderCanvases(); }

    static bool Pending(const Batches& batches) { return !batches.generationFence.IsClear() || batches.geometryJobFence != 0; }

    static size_t DrawnVertexCount(Canvas& canvas)
    {
        WaitOnBatchGeneration(canvas.GetBatches());
        const Batches& b = canvas.GetBatches();
        size_t count = 0;
        for (const Batch& batch : b.batches)
            for (int i = 0; i < batch.subBatchCount; ++i)
                count += b.subBatches[batch.firstSubBatch + i].range.vertexCount;
        return count;
    }
};

// A renderer's instruction lives in the data of the canvas it was attached to, which is a nested
// canvas for an element below one, and it stays there after a hierarchy change has cleared the
// renderer's owner until that canvas rebuilds: destroying the renderer waits for that canvas.
// The worker runs free here, so a job may be resolving a material (under the object registry's
// lock, which the destruction holds through its clean-up) when the destruction begins.
TEST_F(PendingGenerationTest, DestroyingARendererWaitsForTheGenerationOfTheCanvasHoldingIt)
{
    struct Case
    {
        const char* name;
        bool inNested;
        bool hierarchyChanged;
    };
    const Case cases[] = {
        {"element of a nested canvas", true, false},
        {"element of a nested canvas after a hierarchy change", true, true},
        {"element of the root after a hierarchy change", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas& root = MakeCanvas("Root", kScreenSpaceOverlay);
        Canvas& nested = MakeCanvas("Nested", kScreenSpaceOverlay, &TransformOf(root));
        Derud::Material* material = MakeMaterial();
        Transform* parent = c.inNested ? &TransformOf(nested) : &TransformOf(root);
        CanvasRenderer& doomed = MakeElement("Doomed", parent, Rectf(0, 0, 10, 10), material);
        CanvasRenderer& kept = MakeElement("Kept", parent, Rectf(20, 0, 10, 10), material);
        Canvas& holder = c.inNested ? nested : root;
        Frame();
        ASSERT_EQ(&holder.GetCanvasData(), doomed.GetMainHandle().canvasData);

        // Next frame: the elements change and the canvases regenerate; nothing draws them.
        doomed.SetColor(ColorRGBAf(1, 0, 0, 1));
        kept.SetColor(ColorRGBAf(0, 1, 0, 1));
        ScheduleOnly();
        ASSERT_TRUE(Pending(holder.GetBatches()));

        // The frame after, a script gives the doomed element a canvas of its own (its renderer
        // forgets its owner, the instruction stays in place) and then destroys the renderer.
        if (c.hierarchyChanged)
        {
            std::string error;
            ASSERT_NE(nullptr, AddComponent(doomed.GetGameObject(), CLASS_Canvas, nullptr, &error)) << error;
            ASSERT_EQ(nullptr, doomed.GetOwnerCanvas());
            ASSERT_TRUE(doomed.GetMainHandle().IsAttached());
        }
        DestroyObjectHighLevel(&doomed);
        EXPECT_FALSE(Pending(holder.GetBatches())) << "the generation reading the instruction ended first";

        Frame();
        EXPECT_EQ(4u, DrawnVertexCount(holder)) << "the kept element alone is drawn";
        DestroyObjectHighLevel(&root.GetGameObject());
        Frame();
    }
}

// Unloading the world (scene change, shut-down) cleans a canvas up without deactivating it: its
// generation may still be queued and must end before the instructions' meshes are released.
TEST_F(PendingGenerationTest, ACanvasEndsItsGenerationBeforeReleasingItsInstructionMeshes)
{
    Derud::GameObject& rootObject = MakeObject("Root", nullptr);
    CanvasRenderer& element = MakeElement("Element", rootObject.QueryComponent<Transform>(), Rectf(0, 0, 10, 10), MakeMaterial());
    // Added last, so that the canvas is the newest object and is unloaded before the renderer
    // (whose own clean-up would otherwise wait first).
    std::string error;
    ASSERT_NE(nullptr, AddComponent(rootObject, CLASS_Canvas, nullptr, &error)) << error;
    Canvas& canvas = *rootObject.QueryComponent<Canvas>();
    canvas.SetRenderMode(kScreenSpaceOverlay);
    Frame();
    CanvasData& data = canvas.GetCanvasData();
    ASSERT_EQ(&data, element.GetMainHandle().canvasData);

    // The instruction holds the only reference on the probe.
    int released = 0;
    bool generationEnded = false;
    UIInstruction& instruction = data.instructions[element.GetMainHandle().instructionIndex];
    ReleaseProbe* probe = DERUD_NEW_ALIGNED(ReleaseProbe, kMemVertexData, 16)(*instruction.meshData, canvas.GetBatches(), released,
                                                                              generationEnded);
    instruction.SetMeshData(probe);
    probe->Release();

    WorkerGate gate;
    ASSERT_TRUE(gate.Close());
    canvas.SetCanvasDataFlags(CanvasData::kBatchesDirty);
    ScheduleOnly();
    ASSERT_TRUE(Pending(canvas.GetBatches()));

    m_Model.reset();
    gate.Open();
    EXPECT_EQ(1, released);
    EXPECT_TRUE(generationEnded) << "the instruction's mesh was released while its generation was still queued";
}
}
