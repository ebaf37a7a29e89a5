#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Logging/LogHandlers.h"

// Records the console lines of the log pipeline while alive. For tests and tools that must assert
// on log output or keep it quiet; not meant for shipping code paths.
//
// Threads: construct and destroy on the main thread. While installed, lines logged by any thread
// are recorded under a lock; read them from other threads through GetLines() (a copy). Lines()
// and Entries() hand out references and are only safe once no other thread logs.
//
// Nesting: the constructor saves the entry handler and the capture that were installed and the
// destructor puts them back, so an inner capture takes the lines for its lifetime and the outer
// one resumes afterwards. Captures must therefore end in reverse order of their start.
class ScopedLogCapture
{
public:
    struct Options
    {
        // True lets every line through to the console file as well; false keeps it off.
        bool passThrough = false;
    };

    // One recorded line: its log type, the format it was logged with and the formatted text.
    struct Entry
    {
        LogType type;
        std::string format;
        std::string text;
    };

    ScopedLogCapture() : ScopedLogCapture(Options()) {}
    explicit ScopedLogCapture(const Options& options) : m_PassThrough(options.passThrough)
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        m_PreviousCapture = s_Current;
        m_PreviousHandler = GetLogEntryHandler();
        s_Current = this;
        SetLogEntryHandler(&Record);
    }
    ~ScopedLogCapture()
    {
        SetLogEntryHandler(m_PreviousHandler);
        std::lock_guard<std::mutex> lock(s_Lock);
        s_Current = m_PreviousCapture;
    }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_Lines; }
    const std::vector<Entry>& Entries() const { return m_Entries; }
    std::vector<std::string> GetLines() const
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        return m_Lines;
    }

    // The number of lines that hold the fragment (a line counts once however often it holds it).
    int Count(const std::string& fragment) const
    {
        int count = 0;
        for (const std::string& line : GetLines())
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    bool Contains(const std::string& fragment) const { return Count(fragment) > 0; }

    // Every recorded line, one after another, as the console would show them.
    std::string Text() const
    {
        std::string out;
        for (const std::string& line : GetLines())
            out += line;
        return out;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        m_Lines.clear();
        m_Entries.clear();
    }

    void SetPassThrough(bool passThrough)
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        m_PassThrough = passThrough;
    }

private:
    static bool Record(LogType type, const char* format, va_list args)
    {
        std::string text = Format(format, args);
        std::lock_guard<std::mutex> lock(s_Lock);
        ScopedLogCapture* capture = s_Current;
        if (capture == nullptr)
            return false;
        capture->m_Lines.push_back(text);
        capture->m_Entries.push_back(Entry{type, format != nullptr ? format : "", std::move(text)});
        return capture->m_PassThrough;
    }

    // Formats the whole line however long it is; args stays usable for the console afterwards
    // because only copies of it are consumed.
    static std::string Format(const char* format, va_list args)
    {
        if (format == nullptr)
            return std::string();
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length <= 0)
            return std::string();
        std::string text(static_cast<size_t>(length) + 1, '\0');
        va_list write;
        va_copy(write, args);
        std::vsnprintf(text.data(), text.size(), format, write);
        va_end(write);
        text.resize(static_cast<size_t>(length));
        return text;
    }

    // Guards s_Current and the recorded lines of every capture.
    static inline std::mutex s_Lock;
    static inline ScopedLogCapture* s_Current = nullptr;

    ScopedLogCapture* m_PreviousCapture = nullptr;
    LogEntryHandler m_PreviousHandler = nullptr;
    bool m_PassThrough;
    std::vector<std::string> m_Lines;
    std::vector<Entry> m_Entries;
};
