#pragma once

#include <atomic>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class AudioListener;
class AudioScriptBufferManager;
class AudioSource;
class RezuZarozuzer;

// The native side of a script component whose class has OnAudioFilterRead: a custom effect unit
// whose read callback hands the samples passing through it to that script method (on the audio
// engine's mixer thread) and passes on what the script leaves in the array. A source or the
// listener on the same game object puts the unit in its chain and sets its bypass from the
// component's enabled state; one unit is used by one of them only, whichever took it first.
// Made, used and destroyed on the main thread, except the read callback.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(RezuZarozuzer* behaviour);
    virtual ~AudioCustomFilter();

    // Creates the unit (bypassed) on the running engine; nothing with audio disabled.
    void Init();
    SoundSystem::DSP* GetOrCreateDSP();
    SoundSystem::DSP* GetDSP() const { return m_DSP; }
    // Stops the source that plays through the unit and releases the unit.
    void Cleanup();

    // Mixer thread. Length in sample frames; the script sees inChannels interleaved channels.
    static SoundSystem::Result readCallback(SoundSystem::DSPState* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels, int outChannels);

    RezuZarozuzer* GetBehaviour() const { return m_Behaviour; }
    bool IsInCallback() const { return m_InCallback.load(); }

    // The unit's bypass kept across an engine rebuild.
    bool m_SavedBypassState = false;
    AudioSource* m_Source = nullptr;
    AudioListener* m_Listener = nullptr;

private:
    SoundSystem::DSP* m_DSP = nullptr;
    RezuZarozuzer* m_Behaviour = nullptr;
    // Read by the mixer thread: the component's enabled state and script method as of the last
    // main-thread update, never the component itself.
    std::atomic<bool> m_InCallback{false};
    ScriptingMethod m_Method;
    // The audio manager's script arrays, taken on the main thread when the unit is made.
    AudioScriptBufferManager* m_Buffers = nullptr;
};
