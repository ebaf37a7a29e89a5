#pragma once

#include <string>

// The session header text of a container (normally one JSON object); the "s" file.
class SessionHeader
{
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    bool IsEmpty() const { return m_Text.empty(); }
    void Reset() { m_Text.clear(); }

    bool SaveToFile(const std::string& path) const;
    // The whole file; false (header empty) when it is missing or cannot be read.
    bool RestoreFromFile(const std::string& path);

private:
    std::string m_Text;
};
