#pragma once

#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

// Plays one clip at its time: the state machine writes the time of the clips of its states
// (their loop flag, their state's direction as the speed, its cycle offset and mirror); a clip
// playable made by script code advances by the frame's step times its speed. Sampling loops over
// the clip's range when the clip loops, else clamps to it; a looping clip that blends its loop
// is bent toward a seamless loop (AnimatorLoopBlend.h).
class AnimationClipPlayable : public AnimationStateMachineNode<dizozud::statemachine::IStateMachineClipPlayable>
{
public:
    explicit AnimationClipPlayable(AnimationClip* clip, ScriptingObject* instance = nullptr);
    ~AnimationClipPlayable() override;

    AnimationClip* GetAsset() const override;
    // The clip as its reference resolves now, null once destroyed (main thread).
    AnimationClip* GetClip() const { return m_ClipReference; }
    uint32_t GetStateMachineMessage() const override { return m_Message; }
    void SetStateMachineMessage(uint32_t message) override { m_Message = message; }
    dizozud::statemachine::ClipPlayableState& GetState() override { return m_State; }
    const dizozud::statemachine::ClipPlayableState& GetState() const { return m_State; }

    void SetDrivenByStateMachine(bool driven) { m_Driven = driven; }
    // The move is this playable's step: one that is not playing reports it once, at the next
    // frame it is prepared for.
    void SetTime(double time) override
    {
        m_State.previousTime = m_State.time;
        m_State.time = time;
        m_TimeSet = true;
    }
    double GetTime() const override { return m_State.time; }
    void SetSpeed(float speed) { m_State.speed = speed; }
    float GetSpeed() const { return m_State.speed; }
    void PrepareFrame(const FrameData& frame, Playable* parent) override;

    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override;
    void CollectClips(std::vector<AnimationClip*>& clips) const override;
    void AssignClipIndices(const std::vector<AnimationClip*>& clips) override;
    void AddObjectUser(UserList& users) override;
    void ClearBindings() override;
    void PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) const override;
    // What AssignClipIndices finds, given by an owner that knows it already: usable from the
    // prepare jobs, where neither references nor clip ranges may be resolved.
    void Bind(int clipIndex, float rangeStart, float rangeStop);
    // Another clip in this playable's place (an override controller's): its time goes on.
    void SetClip(AnimationClip* clip)
    {
        m_ClipReference = PPtr<AnimationClip>(clip);
        m_Clip = clip;
        ReleaseReader();
    }
    // This playable's own reader of its clip's muscle clip, as its last evaluation left it; null
    // before one, for a clip without a muscle clip, and once its bindings were dropped.
    const dizozud::animation::ClipMemory* GetClipMemory() const { return m_Reader.memory; }
    // The clip time sampled for a playable time (seconds from the clip's start): wrapped into
    // the clip's range after a shift by `cycleOffset` loops, or clamped to it; a negative
    // `direction` plays the range from its stop to its start.
    static float SampleTime(double time, float start, float stop, bool loop, float cycleOffset = 0.0f, float direction = 1.0f);

private:
    // Evaluate's sample of the clip alone, before what a state that does not write defaults holds.
    void Sample(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const;
    bool HoldsUnwritten(const AnimatorGenericBindings& bindings, const AnimatorEvaluationScratch& scratch) const;
    void EndAtTransitionEnd(AnimationClipEventInfo& info) const;
    // Negative when the clip plays backward through its range as its time grows.
    float Direction() const;
    float CycleOffset() const;
    bool Loops() const;
    float SampledTime(double time) const;
    bool BlendsLoop() const;
    bool Mirrored(const AnimatorGenericBindings& bindings) const;
    // The clip's motion output of its step for a humanoid: how fast it moves the feet, where they
    // stood at its previous time; a muscle clip's evaluation of the step gives its pose and delta
    // too, and with `match` (a match is active) the clip predicts where the match target stands
    // at the target time.
    void SampleFootSpeeds(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                          const AnimatorEvaluationScratch* match = nullptr) const;
    AnimatorGenericBindings::FootStep StepOf(const AnimatorGenericBindings& bindings) const;
    // How the clip moves the root this step: a generic root only through the kernel, by the
    // clip's delta (a clip whose root stays in the pose moves nothing; its values pose the root);
    // and, while a humanoid matches a target, where the clip puts it. Then the clip's gravity
    // weight.
    void SampleRootMotion(const AnimatorGenericBindings& bindings, float weight, AnimatorValueBuffer& out,
                          AnimatorEvaluationScratch& scratch) const;
    // The sample `own` at `time` bent toward a seamless loop by the clip's ends; `change`: `own`
    // is the clip's change, as an additive layer samples it.
    void BendLoop(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& own, float time, bool change,
                  AnimatorEvaluationScratch& scratch) const;
    void EvaluateLoopBlended(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float time,
                             AnimatorEvaluationScratch& scratch) const;

    // The reader of the bindings it was made for, made at the first evaluation with them.
    dizozud::animation::ClipMemory* ReaderFor(const AnimatorGenericBindings& bindings) const;
    void ReleaseReader() const;

    struct Reader
    {
        const AnimatorGenericBindings* bindings = nullptr;
        uint64_t buildID = 0;
        int clipIndex = -1;
        dizozud::animation::ClipMemory* memory = nullptr;
    };
    // Written by the evaluation, which one job runs at a time for a graph, and on the main thread.
    mutable Reader m_Reader;
    mutable dizozud::memory::DizozudAllocator m_ReaderAllocator{kMemAnimation};
    PPtr<AnimationClip> m_ClipReference;
    AnimationClip* m_Clip;   // resolved when bound; null once the clip is gone
    int m_ClipIndex = -1;
    float m_RangeStart = 0.0f;
    float m_RangeStop = 0.0f;
    bool m_Driven = false;
    uint32_t m_Message = dizozud::statemachine::kNoMessage;
    dizozud::statemachine::ClipPlayableState m_State;
    // The frame that last advanced the time: a playable reached twice in one frame moves once.
    int32_t m_LastUpdateId = -1;
    // Script code moved the time since the last frame this playable was prepared for.
    bool m_TimeSet = false;
};
