/*
 * Checks the records that turn a controller description into running state: the memory and
 * workspace sized from it, the defaults of a new layer, and the flat blob form of the memory. A
 * small fixture builds a controller from its parts, and three of the four tests derive memory from
 * it. In those, the allocator is declared before the fixture, and the derived memory and workspace
 * are destroyed in the test body, before the fixture takes down the constants.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

namespace
{
// One state machine of one state playing clip 0, shared by two layers (the second synchronized).
struct TwoLayerController
{
    explicit TwoLayerController(memory::Allocator& alloc, uint32_t parameterCount) : alloc(alloc)
    {
        BlendTreeConstant* tree = CreateBlendTreeConstant(0, alloc);
        BlendTreeConstant* trees[2] = {tree, nullptr};
        // The state gets two tree slots, one per motion set, to match the motion set count of 2
        // given to the machine below. The second slot is null, so the synchronized layer has no
        // tree of its own.
        StateConstant* state = CreateStateConstant(nullptr, 0, 1.0f, 0, false, false, false, 0, 0.0f, 0, trees, 2, 1, 2, 3, 0, true, alloc);
        machine = CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 2, alloc);
        layers[0] = CreateLayerConstant(0, 0, alloc);
        layers[1] = CreateLayerConstant(0, 1, alloc);
        layers[0]->m_DefaultWeight = 1.0f;
        layers[1]->m_DefaultWeight = 0.25f;
        values = CreateValueArrayConstant(kFloatType, parameterCount, alloc);
        // Slots 1 and 2 exist only from three parameters up. Each retyped entry has index 0
        // because it is the first of its type, so three parameters give one float, one trigger and
        // one quaternion.
        if (parameterCount >= 3)
        {
            values->m_ValueArray[1] = ValueConstant{7, 0, kTriggerType, 0};
            values->m_ValueArray[2] = ValueConstant{8, 0, kQuaternionType, 0};
        }
        // The value array takes its counts per type from the descriptions, so it is made after the
        // retyping; made earlier it would hold three floats and no quaternion.
        defaults = CreateValueArray(values, alloc);
        if (defaults->m_FloatCount > 0)
            defaults->m_FloatValues[0] = 0.5f;
        constant = CreateControllerConstant(2, layers, 1, &machine, values, defaults, alloc);
    }
    ~TwoLayerController()
    {
        DestroyControllerConstant(constant, alloc);
        DestroyStateMachineConstant(machine, alloc);
        DestroyLayerConstant(layers[0], alloc);
        DestroyLayerConstant(layers[1], alloc);
        DestroyValueArray(defaults, alloc);
        DestroyValueArrayConstant(values, alloc);
    }

    // Held by reference for the destructor, so the allocator has to outlive the fixture.
    memory::Allocator& alloc;
    StateMachineConstant* machine = nullptr;
    LayerConstant* layers[2] = {};
    ValueArrayConstant* values = nullptr;
    ValueArray* defaults = nullptr;
    ControllerConstant* constant = nullptr;
};
}

TEST(ControllerConstantTest, TwoLayersSharingAMachineGetOneMachineMemoryAndTwoWeights)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    TwoLayerController controller(heap, 3);
    ControllerMemory* memory = CreateControllerMemory(*controller.constant, heap);
    // Machine memory is kept per machine, not per layer: both layers point at index 0.
    EXPECT_EQ(1u, memory->m_StateMachineCount);
    ASSERT_EQ(2u, memory->m_LayerCount);
    EXPECT_EQ(0.25f, memory->m_LayerWeights[1]);
    EXPECT_EQ(0.5f, memory->m_Values->m_FloatValues[0]);
    EXPECT_EQ(2u, memory->m_StateMachineMemory[0].Get()->m_MotionSetCount);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*controller.constant, heap);
    // Of the three parameters only the trigger needs a reset flag.
    EXPECT_EQ(1u, workspace->m_TriggerResetFlagCount);
    EXPECT_EQ(2u, workspace->m_MotionSetCount);
    EXPECT_TRUE(controller.layers[0]->m_IKPass);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);
}

TEST(ControllerConstantTest, ANewLayerHasAnEmptyBodyMaskAndNoSkeletonMask)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    // Two different arguments, so a swap of machine index and motion set index would fail the
    // checks.
    LayerConstant* layer = CreateLayerConstant(3, 2, heap);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(3u, layer->m_StateMachineIndex);
    EXPECT_EQ(2u, layer->m_StateMachineMotionSetIndex);
    for (int w = 0; w < 3; ++w)
        EXPECT_EQ(0u, layer->m_BodyMask.words[w]) << "word " << w;
    EXPECT_TRUE(layer->m_SkeletonMask.IsNull());
    EXPECT_EQ(0, layer->m_LayerBlendingMode);
    EXPECT_TRUE(layer->m_IKPass);
    EXPECT_FALSE(layer->m_SyncedLayerAffectsTiming);
    DestroyLayerConstant(layer, heap);
}

TEST(ControllerConstantTest, AControllerWithoutParametersHasEmptyValuesAndNoTriggerFlags)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    TwoLayerController controller(heap, 0);
    ControllerMemory* memory = CreateControllerMemory(*controller.constant, heap);
    const ValueArray& v = *memory->m_Values;
    // The counts are unsigned, so one sum at zero covers all six.
    EXPECT_EQ(0u, v.m_BoolCount + v.m_IntCount + v.m_FloatCount + v.m_PositionCount + v.m_QuaternionCount + v.m_ScaleCount);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*controller.constant, heap);
    EXPECT_EQ(nullptr, workspace->m_TriggerResetFlags);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);
}

TEST(ControllerConstantTest, AMemoryBlobReadInPlaceEqualsTheLiveMemory)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    TwoLayerController controller(heap, 3);
    ControllerMemory* live = CreateControllerMemory(*controller.constant, heap);
    StateMachineMemory& machine = *live->m_StateMachineMemory[0].Get();
    machine.m_CurrentStateIndex = 0;
    machine.m_NextStateIndex = 3;
    machine.m_TransitionTime = 0.375f;
    machine.m_InTransition = true;
    machine.m_FixedTransition = true;
    machine.m_MotionSetAutoWeightArray[1] = 0.5f;
    machine.m_EndPending = true;   // run-time only: not in the blob
    live->m_Values->m_BoolValues[0] = true;
    live->m_Values->m_QuaternionValues[0] = math::float4(0, 0.6f, 0, 0.8f);
    live->m_FirstEval = 2;
    live->m_InPlayback = true;

    BlobWrite::container blob(kMemTempAlloc);
    BlobWrite writer(blob, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
    writer.Transfer(*live, "Base");
    size_t size = 0, alignment = 0;
    // The measured size is that of the root record alone; the arrays behind its pointers don't
    // count towards it.
    BlobSize::Measure(*live, true, size, alignment);
    EXPECT_EQ(sizeof(ControllerMemory), size);

    // Alignment inside the blob is relative to its start, so the copy has to begin on a 16-byte
    // boundary for the quaternion address check below to hold.
    alignas(16) static uint8_t copy[4096];
    ASSERT_LE(blob.size(), sizeof(copy));
    std::memcpy(copy, blob.data(), blob.size());
    // The pointers inside are offsets, so they still resolve after the bytes have moved to another
    // address; no read pass runs.
    const ControllerMemory& read = *reinterpret_cast<const ControllerMemory*>(copy);
    ASSERT_EQ(1u, read.m_StateMachineCount);
    const StateMachineMemory& readMachine = *read.m_StateMachineMemory[0].Get();
    EXPECT_EQ(3, readMachine.m_NextStateIndex);
    EXPECT_EQ(0.375f, readMachine.m_TransitionTime);
    EXPECT_TRUE(readMachine.m_InTransition);
    EXPECT_TRUE(readMachine.m_FixedTransition);
    EXPECT_FALSE(readMachine.m_EndPending);
    // Not touched by this test: minus one is what the memory was created with.
    EXPECT_EQ(-1, readMachine.m_TransitionIndex);
    EXPECT_EQ(0.5f, readMachine.m_MotionSetAutoWeightArray[1]);
    ASSERT_EQ(2u, read.m_LayerCount);
    EXPECT_EQ(0.25f, read.m_LayerWeights[1]);
    EXPECT_TRUE(read.m_Values->m_BoolValues[0]);
    EXPECT_EQ(0.5f, read.m_Values->m_FloatValues[0]);
    EXPECT_EQ(0.8f, read.m_Values->m_QuaternionValues[0].w);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(read.m_Values->m_QuaternionValues.Get()) % 16);
    EXPECT_EQ(2u, read.m_FirstEval);
    EXPECT_TRUE(read.m_InPlayback);
    DestroyControllerMemory(live, heap);
}
