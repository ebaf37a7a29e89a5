#pragma once

#include <cstdint>
#include <map>
#include <string>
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
// The header lines of name, value pairs, each "name: value" ended by CR LF, for downloads that
// hand their headers on as one text. A pair that these rules refuse (an empty name, a byte no
// name may hold, a value with a line break or another control byte) is left out with an error
// naming it: once flattened, a line break in a value would be read as a header of its own.
std::string HeaderLines(const std::map<std::string, std::string>& fields);
// Whether name is one of kInvalidHeaderNames, in any letter case.
bool IsSystemHeaderName(std::string_view name);
}
