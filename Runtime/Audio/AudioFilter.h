#pragma once

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/GameCode/Behaviour.h"

// The base of the built-in effect filter components (class id 181, abstract). A filter owns one
// effect unit of a fixed engine type and pushes its serialized parameters to it; it makes no
// sound by itself: an AudioSource or the AudioListener on the same game object moves the unit
// into its chain. While the filter is disabled or inactive its unit is bypassed. Main thread.
class AudioFilter : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioFilter, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The type that means "this filter makes no unit".
    static constexpr int kNoUnitType = 65536;

    AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Creates the unit when audio runs and there is none (bypassed while not enabled).
    void Init();
    // The unit, created first when missing; null with audio disabled or a failed creation.
    SoundSystem::DSP* GetDSP();
    // The unit as it is, never created here.
    SoundSystem::DSP* GetExistingDSP() const { return m_DSP; }
    // Releases the unit (before the engine closes, or when the chain owner cleans up).
    void Cleanup();
    // Pushes the parameters to the unit; nothing without one. Runs on add, load and after each
    // change made through the script interface, never per frame.
    virtual void Update() override {}

protected:
    ~AudioFilter() override;
    // Sets one unit parameter when there is a unit (results are not examined).
    void SetParameter(int index, float value);

    int m_Type = kNoUnitType;
    SoundSystem::DSP* m_DSP = nullptr;
};

template<class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
