#pragma once

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Threads/Thread.h"

// How native audio code reports the audio engine's failures and guards its main-thread rule.
//
// The log's ErrorString macro shadows the engine's function of the same name, so its text is
// reached through AudioResultText.
const char* AudioResultText(SoundSystem::Result result);

// Reports a failed audio engine call as "<file>(<line>) : Error executing <call> (<engine text>)"
// with error severity and hands the result back, so callers carry on with what they have.
// Inline: a source's frame passes about ten results through it, almost all OK.
void AudioReportFailedCall(SoundSystem::Result result, const char* file, int line, const char* callText);
inline SoundSystem::Result AudioCheckResult(SoundSystem::Result result, const char* file, int line, const char* callText)
{
    if (result != SoundSystem::OK)
        AudioReportFailedCall(result, file, line, callText);
    return result;
}

#define AUDIO_CHECK(call) AudioCheckResult((call), __FILE__, __LINE__, #call)
#define AUDIO_CHECK_TEXT(call, text) AudioCheckResult((call), __FILE__, __LINE__, (text))

// True on the main thread. Elsewhere reports "Function <signature> may only be called from main
// thread!" and returns false: the caller then answers its neutral result instead of touching
// main-thread state (a script sample callback on the mixer thread must not end the process).
bool AudioReportNotMainThread(const char* signature);   // the report; false
inline bool AudioMainThreadCheck(const char* signature)
{
    return Thread::CurrentThreadIsMainThread() || AudioReportNotMainThread(signature);
}

#define AUDIO_MAIN_THREAD_CHECK(...)                   \
    do                                                 \
    {                                                  \
        if (!AudioMainThreadCheck(__PRETTY_FUNCTION__)) \
            return __VA_ARGS__;                        \
    } while (0)
