#pragma once

#include <map>
#include <string>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

// The controller asset loaded from data (class 91, version 5): the compiled controller blob in
// an allocator of its own, the clips its leaves index, the names behind its ids ("m_TOS") and
// its state machine behaviours. A blob that is cut short, claims more than the stream holds or
// fails the index check is dropped with an error naming the controller, which then plays as
// having none. Main thread.
class AnimatorController : public RuntimeAnimatorController
{
    REGISTER_DERIVED_CLASS(AnimatorController, RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()

public:
    AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);

    dizozud::animation::ControllerConstant* GetAsset() override { return m_Controller; }
    const ClipArray& GetAnimationClips() const override { return m_AnimationClips; }
    std::string StringFromID(unsigned int id) const override;
    const BehaviourArray& GetBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    ClipArray GetAnimationClipsToRegister() const override { return m_AnimationClips; }
    // Builds the set again first when a changed clip dropped it (main thread).
    const AnimationSetBindings* GetAnimationSetBindings() const override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void ClearAsset() override;
    // A clip changed or went away: the set is dropped now and built again when next asked for
    // (a clip being destroyed must not be taken into it).
    void DropBindings();

    // For code that builds controllers (the data builder, tests): takes over a blob made in this
    // controller's allocator, and the names and clips that go with it.
    dizozud::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetAsset(dizozud::animation::ControllerConstant* controller) { m_Controller = controller; }
    std::map<uint32_t, std::string>& GetTOS() { return m_TOS; }
    ClipArray& GetAnimationClipsForEditing() { return m_AnimationClips; }
    BehaviourArray& GetBehavioursForEditing() { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescriptionForEditing()
    {
        return m_StateMachineBehaviourVectorDescription;
    }

    static void InitializeClass();

protected:
    ~AnimatorController() override;

private:
    template<class TransferFunction>
    void TransferController(TransferFunction& transfer);
    void AcceptReadController(bool readWhole);
    void ClearBindings() const;

    ClipArray m_AnimationClips;
    dizozud::memory::ChainedAllocator m_Allocator;
    dizozud::animation::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    // Not stored: built from the blob and the clips when the controller loads, and again when a
    // clip changes; from the heap, as the chained allocator frees only all at once.
    mutable AnimationSetBindings* m_Bindings = nullptr;
    mutable bool m_BindingsDropped = false;
    std::map<uint32_t, std::string> m_TOS;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    BehaviourArray m_StateMachineBehaviours;
};

template<class TransferFunction>
void AnimatorController::TransferController(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        ClearBindings();
        m_Controller = nullptr;
        m_Allocator.Reset();
    }
    void* previous = transfer.GetUserData();
    transfer.SetUserData(static_cast<dizozud::memory::Allocator*>(&m_Allocator));
    const bool whole = dizozud::TransferBlobSerialize(m_Controller, "m_Controller", m_ControllerSize, "m_ControllerSize", transfer);
    transfer.SetUserData(previous);
    if constexpr (TransferFunction::IsReading())
        AcceptReadController(whole);
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Align();
    TransferController(transfer);
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
}
