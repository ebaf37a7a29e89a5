/*
 * Compares, converts, formats, splits and packs text without changing shared state, apart from a C
 * locale made on first use. Several std::string overloads forward to the pointer versions, and
 * most plain C-string inputs pass through OrEmpty, so null acts as empty text. Number-to-text
 * functions go through FormatWhole, which grows to fit, whereas Format and FormatString share
 * VFormat, which cuts at a fixed limit. Version packing reads its fields from left to right
 * through one cursor.
 */
#include "Runtime/Utilities/Word.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "Runtime/Utilities/HexDigits.h"

namespace
{
// The literal has static lifetime, so the result needs no owner.
inline const char* OrEmpty(const char* s)
{
    return s != nullptr ? s : "";
}

// Unlike isdigit, this ignores the locale and accepts negative char values, which bytes above 0x7F
// have where char is signed.
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Made once, never freed: the conversions of any thread use it.
locale_t CLocale()
{
    // Initialization of a local static runs once even when several threads arrive together.
    // newlocale can return null, so callers check the result.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// snprintf into a string that grows to the full length: nothing is cut.
std::string FormatWhole(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatWhole(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    std::string result;
    // A negative length is a formatting error and gives an empty string.
    if (length < 0)
    {
        va_end(copy);
        return result;
    }
    // The length excludes the terminator: 255 characters still fit into the 256 bytes, 256 do not.
    if (static_cast<size_t>(length) < sizeof(small))
        result.assign(small, static_cast<size_t>(length));
    else
    {
        // vsnprintf also writes a terminator. The size passed below counts one byte more than the
        // string's length, and that NUL lands on the string's own terminator.
        result.resize(static_cast<size_t>(length));
        std::vsnprintf(result.data(), result.size() + 1, format, copy);
    }
    va_end(copy);
    return result;
}

}

bool BeginsWith(const char* text, const char* prefix)
{
    text = OrEmpty(text);
    prefix = OrEmpty(prefix);
    // A text shorter than the prefix differs at its terminator, so strncmp stops there. An empty
    // prefix compares zero bytes and matches.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Works on sizes, so embedded NULs take part in the comparison, unlike in the pointer version.
bool BeginsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    // Must come first: the lengths are unsigned, and length - suffixLength would wrap to a huge
    // offset.
    if (suffixLength > length)
        return false;
    // Returns before memcmp, so the pointers aren't used for an empty suffix.
    if (suffixLength == 0)
        return true;
    return std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return EndsWith(text.data(), text.size(), suffix.data(), suffix.size());
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    if (suffixLength > length)
        return false;
    // Valid only after the length check above. With an empty suffix the loop doesn't run and the
    // result is true.
    const char* tail = text + length - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
    {
        if (ToLower(tail[i]) != ToLower(suffix[i]))
            return false;
    }
    return true;
}

bool EndsWithCaseInsensitive(const std::string& text, const std::string& suffix)
{
    return EndsWithCaseInsensitive(text.data(), text.size(), suffix.data(), suffix.size());
}

int StrCmp(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(OrEmpty(a));
    const unsigned char* q = reinterpret_cast<const unsigned char*>(OrEmpty(b));
    // Testing only *p for the end is enough: if b ends first, its 0 differs from *p and the loop
    // stops as well.
    while (*p != 0 && *p == *q)
    {
        ++p;
        ++q;
    }
    return static_cast<int>(*p) - static_cast<int>(*q);
}

int StrICmp(const char* a, const char* b)
{
    const char* p = OrEmpty(a);
    const char* q = OrEmpty(b);
    for (;; ++p, ++q)
    {
        // Converted to unsigned after folding, so that a byte such as 0xC3 counts as 195 and sorts
        // after ASCII.
        const int x = static_cast<unsigned char>(ToLower(*p));
        const int y = static_cast<unsigned char>(ToLower(*q));
        // When x equals y and is 0, both texts ended together and the difference is 0.
        if (x != y || x == 0)
            return x - y;
    }
}

// Goes through c_str(), so the comparison ends at the first embedded NUL.
int StrICmp(const std::string& a, const std::string& b)
{
    return StrICmp(a.c_str(), b.c_str());
}

char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void ToLowerInPlace(std::string& text)
{
    for (char& c : text)
        c = ToLower(c);
}

void ToUpperInPlace(std::string& text)
{
    for (char& c : text)
        c = ToUpper(c);
}

std::string ToLower(const std::string& text)
{
    std::string result = text;
    ToLowerInPlace(result);
    return result;
}

std::string ToUpper(const std::string& text)
{
    std::string result = text;
    ToUpperInPlace(result);
    return result;
}

int StringToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    // strtol is 64-bit here; saturate to the 32-bit range that the stored data and the callers
    // were written for, as a 32-bit atol does.
    const long long value = std::strtoll(text, nullptr, 10);
    // strtoll itself saturates at the 64-bit limits, so longer numbers end up here or in the check
    // below too.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int StringToInt(const std::string& text)
{
    return StringToInt(text.c_str());
}

std::string IntToString(int value)
{
    return FormatWhole("%i", value);
}

std::string UnsignedIntToString(unsigned int value)
{
    return FormatWhole("%u", value);
}

std::string Int64ToString(int64_t value)
{
    // The cast makes the argument match "%lli" on platforms where int64_t is long rather than long
    // long.
    return FormatWhole("%lli", static_cast<long long>(value));
}

std::string UnsignedInt64ToString(uint64_t value)
{
    return FormatWhole("%llu", static_cast<unsigned long long>(value));
}

std::string DoubleToString(double value)
{
    // "%f" of a large double has over 300 digits: the text grows rather than overflowing or
    // being cut into a different number.
    return FormatWhole("%f", value);
}

namespace
{
// (Only when the C locale could not be made, for want of memory, does the process locale serve.)
template<typename T>
T ConvertInCLocale(const char* text, const char** end, T (*inLocale)(const char*, char**, locale_t), T (*inProcessLocale)(const char*, char**))
{
    // Starts at text, so *end is valid even when nothing is converted; for null text it becomes
    // null. The cast is there because the strtod family takes a char** end pointer.
    char* stop = const_cast<char*>(text);
    T value = 0;
    if (text != nullptr)
        value = CLocale() != nullptr ? inLocale(text, &stop, CLocale()) : inProcessLocale(text, &stop);
    if (end != nullptr)
        *end = stop;
    return value;
}
}

double StringToDoubleInCLocale(const char* text, const char** end)
{
    return ConvertInCLocale<double>(text, end, &strtod_l, &std::strtod);
}

float StringToFloatInCLocale(const char* text, const char** end)
{
    return ConvertInCLocale<float>(text, end, &strtof_l, &std::strtof);
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    if (text == nullptr)
    {
        if (consumed != nullptr)
            *consumed = 0;
        return 0.0f;
    }

    const char* p = text;
    bool negative = false;
    // The sign counts as consumed even when no digit follows: "-" gives 1.
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    double value = 0.0;
    for (; IsDigit(*p); ++p)
        value = value * 10.0 + (*p - '0');

    if (*p == '.')
    {
        ++p;
        // Fraction digits are summed as an integer and divided once: fewer rounding steps than
        // repeated multiplication by 0.1.
        double fraction = 0.0;
        double scale = 1.0;
        for (; IsDigit(*p); ++p)
        {
            fraction = fraction * 10.0 + (*p - '0');
            scale *= 10.0;
        }
        // For "12.5" fraction is 5 and scale 10, which adds 0.5. With no digits after the point
        // this adds 0 / 1, so "1." stays 1.
        value += fraction / scale;
    }

    if (consumed != nullptr)
        *consumed = static_cast<int>(p - text);
    // Narrowed to float only here, so the digits are summed in the higher precision.
    return static_cast<float>(negative ? -value : value);
}

// Uses up args; the caller still has to call va_end on it.
std::string VFormat(const char* format, va_list args)
{
    // One byte more than the limit, for the terminator.
    char buffer[kFormatMaxLength + 1];
    const int length = std::vsnprintf(buffer, sizeof(buffer), OrEmpty(format), args);
    if (length < 0)
        return std::string();
    // vsnprintf returns the length the whole text would have had, so it must be capped before it
    // is used as a size: 10339 becomes 10239.
    const size_t kept = static_cast<size_t>(length) < kFormatMaxLength ? static_cast<size_t>(length) : kFormatMaxLength;
    return std::string(buffer, kept);
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}

TempString FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = VFormat(format, args);
    va_end(args);
    return TempString(text.data(), text.size());
}

// The size includes the terminator, so a result equal to or above it means the text was cut.
int VFormatBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, OrEmpty(format), args);
}

void HexStringToBytes(const char* text, size_t byteCount, void* output)
{
    uint8_t* out = static_cast<uint8_t*>(output);
    const char* p = OrEmpty(text);
    for (size_t i = 0; i < byteCount; ++i)
    {
        uint8_t value = 0;
        // At the end of the text p stays on the terminator, so the remaining bytes come out as 0.
        if (p[0] != '\0')
        {
            value = static_cast<uint8_t>(hexdigits::Value(p[0]) << 4);
            // The second digit is looked at only after the first is known not to be the
            // terminator, so p can't step beyond it. In "abc" the last 'c' has no partner and
            // gives 0xc0.
            if (p[1] != '\0')
            {
                value |= hexdigits::Value(p[1]);
                p += 2;
            }
            else
                p += 1;
        }
        out[i] = value;
    }
}

// The high digit comes first: 0xab gives 'a', then 'b'. The output must not overlap the input, as
// writing two characters per byte would overwrite bytes not yet read.
void BytesToHexString(const void* bytes, size_t count, char* output)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        output[2 * i] = hexdigits::kLowercase[in[i] >> 4];
        output[2 * i + 1] = hexdigits::kLowercase[in[i] & 0xF];
    }
    output[2 * count] = '\0';
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string text(2 * count, '0');
    BytesToHexString(bytes, count, text.data()); // writes the terminator over the string's own
    return text;
}

std::string Append(const char* a, const char* b)
{
    std::string result(OrEmpty(a));
    result += OrEmpty(b);
    return result;
}

std::string Append(const std::string& a, const char* b)
{
    std::string result(a);
    result += OrEmpty(b);
    return result;
}

std::string ConcatWithSeparator(const std::string& a, const std::string& separator, const std::string& b)
{
    // With one side empty, a + b is simply the other side, without a stray separator.
    if (a.empty() || b.empty())
        return a + b;
    std::string result;
    // Reserves the final size so that the three appends don't reallocate.
    result.reserve(a.size() + separator.size() + b.size());
    result += a;
    result += separator;
    result += b;
    return result;
}

std::string ConcatWithSeparator(const std::string& a, char separator, const std::string& b)
{
    return ConcatWithSeparator(a, std::string(1, separator), b);
}

std::string Trim(const std::string& text, const std::string& characters)
{
    const size_t first = text.find_first_not_of(characters);
    // Reached for empty text and when every character is in the set. Without it substr would
    // throw, since npos is beyond the text.
    if (first == std::string::npos)
        return std::string();
    // Must exist, because a character to keep was found above. For "xxhixx" first is 2 and last is
    // 3, so 3 - 2 + 1 = 2 characters are kept.
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

void Split(const std::string& text, char separator, std::vector<std::string>& parts, int maximum)
{
    size_t start = 0;
    int made = 0;
    if (maximum != 1)
    {
        for (size_t position = text.find(separator); position != std::string::npos;
             position = text.find(separator, start))
        {
            // Adjacent or leading separators give an empty piece, which is neither stored nor
            // counted in made.
            if (position > start)
            {
                parts.push_back(text.substr(start, position - start));
                ++made;
            }
            // Moved past the separator before the limit is tested, so the rest doesn't begin with
            // it. "a,b,c" with maximum 2 stops with made 1 and start 2, leaving "b,c".
            start = position + 1;
            if (maximum > 1 && made == maximum - 1)
                break;
        }
    }
    // A trailing separator puts start at the end of the text, so no empty last piece is added.
    if (start < text.size())
        parts.push_back(text.substr(start));
}

namespace
{
uint32_t DigitValue(char c)
{
    return IsDigit(c) ? static_cast<uint32_t>(c - '0') : 0u;
}

// The values fill bits 13 to 15 and rank builds in numeric order: 'd' below 'a', then 'b',
// releases and 'p' on top, with 'c' and 'e' lowest.
uint32_t ReleaseTypeBits(char letter)
{
    switch (letter)
    {
        case 'a': case 'A': return 0x4000;
        case 'b': case 'B': return 0x6000;
        case 'd': case 'D': return 0x2000;
        case 'p': case 'P': return 0xA000;
        case 'c': case 'e': return 0x0000;
        // 'f', 'r', a missing letter and every other letter ("5.3.4v1") rank as a release.
        default: return 0x8000;
    }
}

// Reads the one-digit field after the next '.' at or after *cursor; 0 and no move when there is
// none.
uint32_t ReadDottedDigit(const char* text, size_t& cursor)
{
    const char* dot = std::strchr(text + cursor, '.');
    if (dot == nullptr)
        return 0;
    cursor = static_cast<size_t>(dot - text) + 1;
    // The cursor is already past the dot here, so a non-digit after it is left for the next read.
    if (!IsDigit(text[cursor]))
        return 0;
    // Only one digit is taken, which keeps the field within its four bits.
    return DigitValue(text[cursor++]);
}
}

uint32_t GetNumericVersion(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;

    // Major: one digit, or two when the second is '0'..'8' (a second '9' is not read as part of
    // the major number; kept as the stored build settings were written with it).
    uint32_t major = DigitValue(text[0]);
    // The text isn't empty, so text[1] is at worst the terminator and can be read.
    size_t cursor = 1;
    if (text[1] >= '0' && text[1] <= '8')
    {
        major = major * 10 + DigitValue(text[1]);
        cursor = 2;
    }
    // Decimal digits go into separate groups of four bits: 10 becomes 0x10 and 5 becomes 0x05 in
    // the top byte.
    uint32_t version = ((major / 10) << 28) | ((major % 10) << 24);

    // The order of these two reads matters, as each moves the cursor on for the next.
    version |= ReadDottedDigit(text, cursor) << 20;
    version |= ReadDottedDigit(text, cursor) << 16;

    // Where no dots were found the cursor still follows the major number, so "5" meets the
    // terminator here and ranks as a release.
    const char letter = text[cursor];
    if (letter == '\0')
        return version | ReleaseTypeBits('r');
    version |= ReleaseTypeBits(letter);
    ++cursor;

    uint32_t number = 0;
    // Three digits fill the 12 low bits; further ones are ignored, as they would run into the
    // letter's bits.
    for (int i = 0; i < 3 && IsDigit(text[cursor]); ++i, ++cursor)
        number = number * 10 + DigitValue(text[cursor]);
    // One decimal digit per four bits: 123 becomes 0x123. Together "5.3.4v1" builds 0x05000000,
    // 0x300000, 0x40000, 0x8000 and 1, giving 0x05348001.
    version |= ((number / 100) << 8) | (((number / 10) % 10) << 4) | (number % 10);
    return version;
}

uint32_t GetNumericVersion(const std::string& text)
{
    return GetNumericVersion(text.c_str());
}
