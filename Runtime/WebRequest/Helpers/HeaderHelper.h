#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Runtime/WebRequest/Helpers/CaseInsensitiveLess.h"
#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

// Header fields by name, unique regardless of ASCII letter case and iterated in ci_less order.
// A replaced value keeps the spelling of the name stored first. Not thread-safe: a request's
// headers belong to whoever holds the request.
class HeaderHelper
{
public:
    typedef std::map<std::string, std::string, ci_less> Map;

    // The stored value, or null when no equal name is stored.
    const std::string* Get(std::string_view name) const;
    // The checked entry for headers script code supplies: 32 for an empty or invalid name, 33 for
    // an invalid value, 34 for a header the system sets itself; 0 when stored.
    WebRequestErrorCode Set(std::string_view name, std::string_view value);
    // Stores without checks (the system's own headers, parsed responses).
    void SetUnvalidated(std::string_view name, std::string_view value);

    // "Name: value\r\n" for every entry, in map order.
    std::string GetAllHeaders() const;
    // Reads a block of "Name: value" lines, one per CR or LF line break; a line without a colon
    // is skipped, the name is taken untrimmed, the value from its first byte that is not white
    // space to the line's end. A later equal name replaces the earlier value.
    void SetAllHeaders(const char* text);
    void SetAllHeaders(const char* text, size_t length);

    // Removes the entry of an equal name, if any.
    void Remove(std::string_view name);

    const Map& GetMap() const { return m_Headers; }
    size_t Size() const { return m_Headers.size(); }
    void Clear() { m_Headers.clear(); }

private:
    Map m_Headers;
};
