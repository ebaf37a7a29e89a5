#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"

// Captures what the log pipeline prints: the console stream goes to memory, and an entry handler
// records each line's log type and text (letting it through to the stream).
class ConsoleCapture
{
public:
    struct Line
    {
        LogType type;
        std::string format;
        std::string text;
    };

    ConsoleCapture()
    {
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        s_Current = this;
        SetLogEntryHandler(&Record);
    }

    ~ConsoleCapture()
    {
        SetLogEntryHandler(nullptr);
        SetConsoleFile(nullptr);
        s_Current = nullptr;
        std::fclose(m_File);
        std::free(m_Buffer);
    }

    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything written to the console stream so far.
    std::string Text()
    {
        std::fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }

    const std::vector<Line>& Lines() const { return m_Lines; }
    void SetPassThrough(bool passThrough) { m_PassThrough = passThrough; }

private:
    static bool Record(LogType type, const char* format, va_list args)
    {
        char text[8192];
        std::vsnprintf(text, sizeof(text), format, args);
        s_Current->m_Lines.push_back(Line{type, format, text});
        return s_Current->m_PassThrough;
    }

    static inline ConsoleCapture* s_Current = nullptr;
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    std::vector<Line> m_Lines;
    bool m_PassThrough = true;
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
