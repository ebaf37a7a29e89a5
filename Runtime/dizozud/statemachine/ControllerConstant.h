/*
 * Defines an animator controller's stored data and the run-time objects that go with it. The
 * constants and ControllerMemory hold offset pointers and a Transfer method, so they can be
 * written and read as blobs. ControllerInput and ControllerWorkspace hold raw pointers, have no
 * Transfer and are rebuilt from the constant. A ControllerConstant is made first, then input,
 * memory and workspace from it, and each object goes back to its own Destroy function with the
 * allocator that made it.
 */
#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

namespace dizozud
{
namespace animation
{
// One weight for one path, identified by its hash.
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    static constexpr bool kMightContainPPtr = false;
    // Four bytes for the hash and four for the weight; this has to grow if a field is added to
    // Transfer.
    static constexpr size_t kMinimumStreamedByteSize = 8;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

// A counted list of weights. The count has no name of its own in Transfer because it travels with
// the array.
struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_Count, m_Data, "m_Data", transfer);
    }
};

// A layer refers to its state machine by index and picks one motion set in it, so several layers
// can share a machine and still play different motions.
struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    human::HumanPoseMask m_BodyMask;
    // The layer points to this mask without owning it; DestroyLayerConstant does not free it.
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    // Copied into ControllerMemory::m_LayerWeights when a memory is created, so later changes to
    // the running weight leave this value alone.
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static void InitializeClass();
    static const char* GetTypeString() { return "LayerConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        TransferOffsetPtr(m_SkeletonMask, "m_SkeletonMask", transfer);
        transfer.Transfer(m_Binding, "m_Binding");
        // The odd prefix is part of the stored name. Renaming it here without changing the
        // conversion in LayerConstant::InitializeClass would break reading of stored layers.
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        // The two bools before this take a byte each, so the stream is padded before whatever
        // follows.
        transfer.Align();
    }
};

// An animator controller: its layers, its state machines and its parameters with their defaults.
struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtrElement<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtrElement<statemachine::StateMachineConstant>> m_StateMachineArray;
    // Describes the parameters and gives the layout of the value arrays made from it. It also
    // supplies the number of trigger flags in the workspace.
    OffsetPtr<ValueArrayConstant> m_Values;
    // Starting values, copied into a new ControllerMemory; they must fit the layout described by
    // m_Values.
    OffsetPtr<ValueArray> m_DefaultValues;

    static void InitializeClass();
    static const char* GetTypeString() { return "ControllerConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_LayerCount, m_LayerArray, "m_LayerArray", transfer);
        TransferOffsetPtrArray(m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray", transfer);
        TransferOffsetPtr(m_Values, "m_Values", transfer);
        TransferOffsetPtr(m_DefaultValues, "m_DefaultValues", transfer);
    }
};

// What the caller hands to an evaluation from outside: the speed and the pending jumps.
// m_LayerCount is the length of the jump array, and is 0 if that could not be allocated.
struct ControllerInput
{
    float m_Speed = 1.0f;
    uint32_t m_LayerCount = 0;
    statemachine::GotoStateInfo* m_GotoStateInfos = nullptr;   // one per layer
};

// Everything an animator's controller keeps between frames; written and read in place as a
// blob (recording and playback) in exactly this field order.
struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    // Entry i belongs to state machine i of the constant and is null where the constant has no
    // machine.
    OffsetPtr<OffsetPtrElement<statemachine::StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    uint32_t m_FirstEval = 0;
    bool m_InPlayback = false;

    static const char* GetTypeString() { return "ControllerMemory"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_StateMachineCount, m_StateMachineMemory, "m_StateMachineMemory", transfer);
        TransferOffsetPtrArray(m_LayerCount, m_LayerWeights, "m_LayerWeights", transfer);
        TransferOffsetPtr(m_Values, "m_Values", transfer);
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_InPlayback, "m_InPlayback");
        transfer.Align();
    }
};

// Scratch data for evaluation, holding nothing that has to be stored. It can be thrown away and
// made again from the same constant.
struct ControllerWorkspace
{
    // This array and the outputs below run in parallel, indexed by state machine; both have
    // m_StateMachineCount entries.
    statemachine::StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutput = nullptr;
    // Owned here and lent to the machine workspaces, so they must not outlive this object.
    bool* m_TriggerResetFlags = nullptr;
    uint32_t m_TriggerResetFlagCount = 0;
    uint32_t m_StateMachineCount = 0;
    // Sized for the machine with the most motion sets, so a machine with fewer leaves the tail
    // unused.
    float* m_MotionSetTimingWeightArray = nullptr;
    uint32_t m_MotionSetCount = 0;
    bool m_IKOnFeet = false;
};

// The pointer arrays refer to the given objects (null stays null); destroying frees only the arrays.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant** layers, uint32_t stateMachineCount,
                                             statemachine::StateMachineConstant** stateMachines, ValueArrayConstant* values,
                                             ValueArray* defaultValues, memory::Allocator& alloc);
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& alloc);
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& alloc);
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& alloc);
// The sizes are fixed at creation, so a constant with a different number of layers needs a new
// input.
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& alloc);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& alloc);
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& alloc);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc);
// The machine workspaces keep a pointer to the constant's parameter description, so the constant
// has to outlive the workspace.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& alloc);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc);
}
}
