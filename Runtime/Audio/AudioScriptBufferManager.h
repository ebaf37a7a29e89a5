#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Threads/Mutex.h"

// The two reusable script float arrays the audio engine's callbacks hand to scripts: one for the
// PCM readers of script-made clips (4096 floats) and one for script filters (the engine's DSP
// buffer length times the larger of its output and maximum input channel counts). Each array is
// kept alive by a GC handle and used under its own lock, so two readers (or two filters) never
// share one at once, while a reader and a filter may run together.
//
// Owned by the audio manager (one per manager, made on first use). Init, DidReloadDomain,
// ReleaseArrays and destruction run on the main thread; the Get functions run on the engine's
// mixer and stream threads (attached to the script runtime) with their lock held by the caller.
class AudioManager;

class AudioScriptBufferManager
{
public:
    // Pins an array the callback got for the length of the call: the callbacks copy through raw
    // element pointers, and a fresh array has no handle of its own.
    class ScopedPin
    {
    public:
        explicit ScopedPin(ScriptingArray* array);
        ~ScopedPin();
        ScopedPin(const ScopedPin&) = delete;
        ScopedPin& operator=(const ScopedPin&) = delete;

    private:
        ScriptingGCHandle m_Handle;
    };

public:
    static constexpr unsigned kPCMReadArrayLength = 4096;

    // The arrays follow the owner's engine. The owner is asked directly, not through its global
    // slot: the player's loading sets the slot only once the manager has awoken, and the manager
    // sets its engine up during that awake.
    explicit AudioScriptBufferManager(AudioManager& owner);
    ~AudioScriptBufferManager();
    AudioScriptBufferManager(const AudioScriptBufferManager&) = delete;
    AudioScriptBufferManager& operator=(const AudioScriptBufferManager&) = delete;

    // Makes both kept arrays anew at the running engine's sizes (holding the filter lock, then
    // the PCM read lock, so no callback is using them). Nothing with audio disabled, without an
    // engine or without the script runtime: the arrays are then absent.
    void Init();
    // The arrays belong to the domain that made them: make them again in the current one.
    void DidReloadDomain() { Init(); }
    // Frees the kept arrays (before the script runtime that holds them goes away).
    void ReleaseArrays();

    // The kept array when count equals its length, else a new array of count floats (not kept:
    // one per call) holding the first values of the kept one. Null when there is no kept array.
    // The caller holds the matching mutex.
    ScriptingArray* GetPCMReadArray(unsigned count);
    ScriptingArray* GetDSPFilterArray(unsigned count);

    Mutex& GetPCMReadMutex() { return m_PCMReadMutex; }
    Mutex& GetDSPFilterMutex() { return m_FilterMutex; }
    unsigned GetPCMReadLength() const { return m_PCMReadLength; }
    unsigned GetDSPFilterLength() const { return m_FilterLength; }

private:
    struct KeptArray
    {
        ScriptingArray* array = nullptr;
        ScriptingGCHandle handle = 0;
    };
    static void Release(KeptArray& kept);
    static void Make(KeptArray& kept, ScriptingClass* floatClass, unsigned length);
    ScriptingArray* Get(const KeptArray& kept, unsigned keptLength, unsigned count) const;

    AudioManager& m_Owner;
    ScriptingClass* m_FloatClass = nullptr;   // System.Single, found once per Init
    KeptArray m_PCMRead;
    unsigned m_PCMReadLength = 0;
    KeptArray m_Filter;
    unsigned m_FilterLength = 0;
    Mutex m_FilterMutex;
    Mutex m_PCMReadMutex;
};
