/*
 * The string and its mutex are function-local statics, created on first use, so calls during
 * static initialisation work too.
 */
#include "Runtime/Utilities/CopyBuffer.h"

#include <mutex>

namespace
{
std::mutex& CopyBufferMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& CopyBufferText()
{
    static std::string text;
    return text;
}
}

std::string GetCopyBuffer()
{
    std::lock_guard<std::mutex> lock(CopyBufferMutex());
    // The returned copy is made while the lock is still held.
    return CopyBufferText();
}

void SetCopyBuffer(const std::string& text)
{
    std::lock_guard<std::mutex> lock(CopyBufferMutex());
    CopyBufferText() = text;
}
