#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// Captures what the log pipeline prints: the console stream goes to memory, and an entry handler
// records each line's log type and text (letting it through to the stream).
class ConsoleCapture : public ScopedLogCapture
{
public:
    using Line = ScopedLogCapture::Entry;

    ConsoleCapture() : ScopedLogCapture(Options{true})
    {
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
    }

    ~ConsoleCapture()
    {
        SetConsoleFile(nullptr);
        std::fclose(m_File);
        std::free(m_Buffer);
    }

    // Everything written to the console stream so far.
    std::string Text()
    {
        std::fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }

    const std::vector<Line>& Lines() const { return Entries(); }

private:
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};

// Restores the process-wide log settings a test changes.
class ScopedLogSettings
{
public:
    ScopedLogSettings() : m_Type(GetStackTraceLogType()) {}
    ~ScopedLogSettings()
    {
        SetStackTraceLogType(m_Type);
        RegisterLogPreprocessor(nullptr);
    }

private:
    StackTraceLogType m_Type;
};
