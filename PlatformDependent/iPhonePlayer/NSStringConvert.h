#pragma once

#include <string>

#include "Runtime/Containers/DerudString.h"

// The engine's UTF-8 strings to and from the platform's string objects. On this machine the
// platform's strings are the Host layer's own: UTF-8 std::string (property-list values,
// notification names and payloads, device and font names), and a nil platform string is a null
// pointer. What has no UTF-8 form crosses as the empty string, as the platform's own conversions
// answer it.
//
// Any thread: functions of their arguments only.

// A platform string to the engine's: empty for nil or for bytes that are not valid UTF-8.
DerudStr MakeString(const std::string* platformString);
inline DerudStr MakeString(const std::string& platformString) { return MakeString(&platformString); }

// The engine's string, or a NUL-terminated one, to a platform string: empty for a null pointer or
// for bytes that are not valid UTF-8 (a string with a NUL inside ends there, as the platform reads
// a C string).
std::string MakeNSString(const char* string);
std::string MakeNSString(const DerudStr& string);

// Whether `length` bytes are well-formed UTF-8: no overlong forms, surrogates, code points past
// U+10FFFF or cut-off sequences.
bool IsValidUTF8(const char* bytes, size_t length);
