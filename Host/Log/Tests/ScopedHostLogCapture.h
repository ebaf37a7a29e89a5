#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Host/Log/HostLog.h"

// Collects the host log's lines while it lives (they reach no other handler), for tests of the
// host facilities. One at a time; lines may come from any thread and are read under a lock.
class ScopedHostLogCapture
{
public:
    ScopedHostLogCapture() : m_Previous(SetHostLogHandler(&Record)) { Current() = this; }
    ~ScopedHostLogCapture()
    {
        Current() = nullptr;
        SetHostLogHandler(m_Previous);
    }
    ScopedHostLogCapture(const ScopedHostLogCapture&) = delete;
    ScopedHostLogCapture& operator=(const ScopedHostLogCapture&) = delete;

    // The number of lines containing `fragment`.
    int Count(const std::string& fragment) const
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        int count = 0;
        for (const std::string& line : m_Lines)
            count += line.find(fragment) != std::string::npos;
        return count;
    }
    bool Contains(const std::string& fragment) const { return Count(fragment) > 0; }
    std::vector<std::string> GetLines() const
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Lines;
    }
    // Every line, each followed by a newline (for a failure's message).
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : GetLines())
            text += line + "\n";
        return text;
    }

private:
    static ScopedHostLogCapture*& Current()
    {
        static ScopedHostLogCapture* current = nullptr;
        return current;
    }
    static void Record(HostLogLevel, const std::string& text)
    {
        if (ScopedHostLogCapture* capture = Current())
        {
            std::lock_guard<std::mutex> hold(capture->m_Lock);
            capture->m_Lines.push_back(text);
        }
    }

    HostLogHandler m_Previous;
    mutable std::mutex m_Lock;
    std::vector<std::string> m_Lines;
};
