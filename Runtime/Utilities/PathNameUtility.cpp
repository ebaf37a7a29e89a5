#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

namespace
{
const char kPathSeparator = '/';

inline char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Position of the dot that starts the extension of the last component, or npos.
size_t FindExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string::npos;
    const size_t slash = path.rfind(kPathSeparator);
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}
}

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (b.empty())
        return a;
    if (a.empty())
        return b;

    const bool aEndsWithSeparator = a.back() == kPathSeparator;
    const bool bStartsWithSeparator = b.front() == kPathSeparator;
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result = a;
    if (aEndsWithSeparator && bStartsWithSeparator)
        result.append(b, 1, std::string::npos);
    else if (aEndsWithSeparator || bStartsWithSeparator)
        result += b;
    else
    {
        result += kPathSeparator;
        result += b;
    }
    return result;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& ext)
{
    if (ext.empty())
        return path;
    std::string result;
    result.reserve(path.size() + ext.size() + 1);
    result = path;
    result += '.';
    result += ext;
    return result;
}

std::string GetPathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    if (dot == std::string::npos)
        return std::string();
    return path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    if (dot == std::string::npos)
        return path;
    return path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

const char* GetLastPathNameComponent(const char* path, size_t length)
{
    if (path == nullptr)
        return nullptr;
    for (size_t i = length; i > 0; --i)
    {
        if (path[i - 1] == kPathSeparator)
            return path + i;
    }
    return path;
}

std::string DeleteFirstPathNameComponent(const std::string& path)
{
    const size_t slash = path.find(kPathSeparator);
    if (slash == std::string::npos)
        return std::string();
    return path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == kPathSeparator)
        --end;
    while (end > 0 && path[end - 1] != kPathSeparator)
        --end;
    while (end > 0 && path[end - 1] == kPathSeparator)
        --end;
    if (end == 0)
        return (!path.empty() && path[0] == kPathSeparator) ? std::string(1, kPathSeparator) : std::string();
    return path.substr(0, end);
}

std::string DeleteLastPathNameComponentWithAnySlash(const std::string& path)
{
    return DeleteLastPathNameComponent(path);
}

std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator)
{
    std::vector<std::string> components;
    if (text == nullptr)
        return components;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                components.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return components;
}

std::vector<std::string> FindSeparatedPathComponents(const std::string& text, char separator)
{
    return FindSeparatedPathComponents(text.data(), text.size(), separator);
}

std::string StandardizePathName(const std::string& path)
{
    if (path.size() > 1 && path[0] == kPathSeparator && path[1] != kPathSeparator)
        return path.substr(1);
    return path;
}

void ConvertSeparatorsToDerud(std::string& text)
{
    for (char& c : text)
    {
        if (c == '\\')
            c = kPathSeparator;
    }
}

void ConvertSeparatorsToDerud(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = kPathSeparator;
    }
}

std::string SkipPathPrefix(const std::string& path, const char* prefix, size_t prefixLength, bool anchored)
{
    if (prefix == nullptr)
        prefixLength = 0;

    size_t position;
    if (anchored)
    {
        if (path.compare(0, prefixLength, prefix, prefixLength) != 0 || path.size() < prefixLength)
            return path;
        position = prefixLength;
    }
    else
    {
        const size_t found = path.find(std::string(prefix, prefixLength));
        if (found == std::string::npos)
            return path;
        position = found + prefixLength;
    }
    while (position < path.size() && path[position] == kPathSeparator)
        ++position;
    return path.substr(position);
}

bool StartsWithPath(const std::string& path, const std::string& prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (ToLowerAscii(path[i]) != ToLowerAscii(prefix[i]))
            return false;
    }
    if (prefix.empty() || path.size() == prefix.size())
        return true;
    return path[prefix.size()] == kPathSeparator || prefix.back() == kPathSeparator;
}
