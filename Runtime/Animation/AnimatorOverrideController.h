#pragma once

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClipOverride.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

// A controller that plays a base controller (itself possibly an override controller) with some
// clips replaced (class 221). Everything but the clip list comes from the base. A base whose
// chain leads back to this controller is refused with an error (set from code) or dropped with
// one (read from data): every walk along the chain would otherwise never end. Main thread.
class AnimatorOverrideController : public RuntimeAnimatorController
{
    REGISTER_DERIVED_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()

public:
    AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode);

    dizozud::animation::ControllerConstant* GetAsset() override;
    const ClipArray& GetAnimationClips() const override;
    std::string StringFromID(unsigned int id) const override;
    const BehaviourArray& GetBehaviours() const override;
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    ClipArray GetAnimationClipsToRegister() const override { return GetOverrideClips(); }

    PPtr<RuntimeAnimatorController> GetAnimatorController() const { return m_Controller; }
    // False, with an error, for a base whose chain leads back here; the same base again changes
    // nothing and tells nobody.
    bool SetAnimatorController(PPtr<RuntimeAnimatorController> controller);

    const ClipArray& GetOriginalClips() const;
    ClipArray GetOverrideClips() const;
    PPtr<AnimationClip> GetOriginalClip(const std::string& name) const;
    PPtr<AnimationClip> GetClip(const std::string& name, bool returnEffective) const;
    PPtr<AnimationClip> GetClip(PPtr<AnimationClip> clip, bool returnEffective) const;
    void SetClip(const std::string& name, PPtr<AnimationClip> overrideClip);
    void SetClip(PPtr<AnimationClip> clip, PPtr<AnimationClip> overrideClip);
    const std::vector<AnimationClipOverride>* GetAnimationClipOverrideVector() const override { return &m_Clips; }

    // Links the clips and binds them as one set over the base's blob; without a base (or a base
    // without a blob) the pairs are dropped.
    void BuildAsset();
    // The set of the effective clips, built when asked for first after a change.
    const AnimationSetBindings* GetAnimationSetBindings() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // A change of the base or of a clip: drop what was built and tell the users.
    void OnBaseChanged();

    // The first controller along the chain that is not an override controller; null for null, a
    // reference that does not resolve, or a chain that cycles.
    static RuntimeAnimatorController* GetEffectiveController(RuntimeAnimatorController* controller);
    static void InitializeClass();

protected:
    ~AnimatorOverrideController() override;
    void ClearAsset() override;

private:
    // The base, or null when it does not resolve.
    RuntimeAnimatorController* GetBase() const;
    bool ChainLeadsTo(const RuntimeAnimatorController* start, const RuntimeAnimatorController* target) const;
    const AnimationClipOverride* FindPair(const AnimationClip* original) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    UserListNode m_BaseControllerLink;
    mutable ClipArray m_EffectiveClips;
    // Shared with the controller playables that took it (AnimationSetBindings.h), which may
    // hold it longer than this controller lives: it comes from a heap of the module's.
    const AnimationSetBindings* m_Bindings = nullptr;
};

template<class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}
