#include "Runtime/WebRequest/Helpers/HttpHelper.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/Helpers/CaseInsensitiveLess.h"

namespace HttpHelper
{
const char* const kInvalidHeaderNames[kInvalidHeaderNameCount] = {
    "Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers", "Access-Control-Request-Method",
    "Connection", "Content-Length", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer",
    "TE", "Trailer", "Transfer-Encoding", "Upgrade", "User-Agent", "Via", "X-Derud-Version",
};

namespace
{
const char kSeparators[] = "()<>@,;:\\\"/[]?={}";

// Control bytes, DEL and every byte from 0x80 up (bytes are signed here, so those count as
// below 0x20): none may appear in a name or a value.
bool IsControlOrNonASCII(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x7F;
}

bool IsQuotedPairByte(char c)
{
    return c == '\t' || !IsControlOrNonASCII(c);
}

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || (c != '\0' && std::strchr(kSeparators, c) != nullptr);
}

bool IsFoldedLineBreak(std::string_view value, size_t crPosition)
{
    if (crPosition + 2 >= value.size())
        return false;
    char after = value[crPosition + 2];
    return value[crPosition + 1] == '\n' && (after == ' ' || after == '\t');
}
}

bool IsHeaderNameValid(std::string_view name)
{
    for (char c : name)
        if (IsControlOrNonASCII(c) || IsSeparator(c))
            return false;
    return true;
}

bool IsMethodNameValid(std::string_view method) { return !method.empty() && IsHeaderNameValid(method); }

bool IsHeaderValueValid(std::string_view value, bool commentsAllowed)
{
    bool quoted = false;
    int commentDepth = 0;
    for (size_t i = 0; i < value.size(); ++i)
    {
        char c = value[i];
        if (c == '"')
        {
            quoted = !quoted;
            continue;
        }
        if (c == '\\')
        {
            // A quoted pair escapes a tab, a space or a visible character; a control byte after the
            // backslash would reach the wire as it is (a line feed there starts another header).
            if (!quoted || i + 1 >= value.size() || !IsQuotedPairByte(value[i + 1]))
                return false;
            ++i;
            continue;
        }
        if (c == '\r')
        {
            if (!IsFoldedLineBreak(value, i))
                return false;
            i += 2;
            continue;
        }
        if (!quoted && c == '(')
        {
            if (!commentsAllowed)
                return false;
            ++commentDepth;
            continue;
        }
        if (!quoted && c == ')')
        {
            if (commentDepth == 0)
                return false;
            --commentDepth;
        }
        if (IsControlOrNonASCII(c))
            return false;
    }
    return commentDepth == 0 && !quoted;
}

std::string HeaderLines(const std::map<std::string, std::string>& fields)
{
    std::string text;
    for (const auto& [name, value] : fields)
    {
        // No folded lines either: the text is split again at every line feed.
        const bool valid = !name.empty() && IsHeaderNameValid(name) && value.find_first_of("\r\n") == std::string::npos &&
                           IsHeaderValueValid(value, true);
        if (!valid)
        {
            ErrorString("The request header \"" + name + "\" holds characters a header may not hold; it is not sent.");
            continue;
        }
        text += name + ": " + value + "\r\n";
    }
    return text;
}

bool IsSystemHeaderName(std::string_view name)
{
    ci_less less;
    for (const char* invalid : kInvalidHeaderNames)
        if (!less(name, invalid) && !less(invalid, name))
            return true;
    return false;
}
}
