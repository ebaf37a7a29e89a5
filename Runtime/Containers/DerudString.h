#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "Runtime/Containers/STLAllocator.h"

// Engine strings: standard strings whose memory is charged to an engine label.
//   DerudStr   - persistent strings kept in objects (names, paths): label String.
//   TempString - formatting and strings that live within one call: label TempAlloc (served by
//                the calling thread's stack allocator, so never hand one to another thread).
//   FileString - file-system paths: label File.
// Plain std::string goes through global operator new and is charged to NewDelete.
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString>> DerudStr;
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc>> TempString;
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemFile>> FileString;

// Converts between strings of different allocators (their characters are the same).
template<typename To, typename From>
inline To ConvertString(const From& from)
{
    return To(from.data(), from.size());
}

// Hash usable with any engine string (std::hash has no specialisation for custom allocators).
struct DerudStringHash
{
    template<typename Allocator>
    size_t operator()(const std::basic_string<char, std::char_traits<char>, Allocator>& s) const
    {
        return std::hash<std::string_view>()(std::string_view(s.data(), s.size()));
    }
    size_t operator()(const char* s) const { return std::hash<std::string_view>()(std::string_view(s)); }
};
