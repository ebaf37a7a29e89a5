#pragma once

#include <cstdint>
#include <string_view>

// The rules for the header names and values script code may set on a request.
namespace HttpHelper
{
constexpr int32_t kFirstRedirectCode = 300;
constexpr int32_t kLastRedirectCode = 307;
constexpr int32_t kFirstErrorCode = 400;

// The headers the system sets itself (transport, connection and the version header); script code
// may not set them in any letter case.
constexpr int kInvalidHeaderNameCount = 20;
extern const char* const kInvalidHeaderNames[kInvalidHeaderNameCount];

// Every byte a visible ASCII character that is no separator. An empty name passes here; callers
// that need a name refuse it themselves.
bool IsHeaderNameValid(std::string_view name);
// One pass over the value: quoted strings (with backslash escapes of a tab, a space or a visible
// character), folded lines (CR LF then a space or tab) and, when allowed, balanced comments in
// parentheses; no other control byte, no DEL, no byte from 0x80 up. An empty value is valid.
bool IsHeaderValueValid(std::string_view value, bool commentsAllowed);
// A request method: one or more visible ASCII characters, none a separator (the header-name
// rule, but never empty).
bool IsMethodNameValid(std::string_view method);
// Whether name is one of kInvalidHeaderNames, in any letter case.
bool IsSystemHeaderName(std::string_view name);
}
