/*
 * Formats and logs the error texts for failed engine calls and off-thread calls, reached from the
 * header's inline checks.
 */
#include "Runtime/Audio/AudioErrors.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"

const char* AudioResultText(SoundSystem::Result result)
{
    // The parentheses stop the log's function-like macro from expanding, so the engine's own
    // function is called.
    return (SoundSystem::ErrorString)(result);
}

void AudioReportFailedCall(SoundSystem::Result result, const char* file, int line, const char* callText)
{
    std::string message = Format("%s(%d) : Error executing %s (%s)", file, line, callText, AudioResultText(result));
    DebugStringToFile(message.c_str(), 0, file, line, kLogModeError);
}

bool AudioReportNotMainThread(const char* signature)
{
    std::string message = Format("Function %s may only be called from main thread!", signature);
    ErrorString(message);
    return false;
}
