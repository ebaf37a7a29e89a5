#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Containers/DerudString.h"

// String helpers used across native code. All are pure functions of their arguments (any
// thread). Case handling is ASCII only: bytes outside A..Z / a..z, including UTF-8 sequences,
// are left as they are.

// Prefix and suffix tests (exact bytes).
bool BeginsWith(const char* text, const char* prefix);
bool BeginsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWith(const std::string& text, const std::string& suffix);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const std::string& text, const std::string& suffix);

// Like strcmp: the difference of the first differing bytes, taken as unsigned. StrICmp maps
// A..Z to a..z first. Null reads as the empty string.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
int StrICmp(const std::string& a, const std::string& b);

// ASCII case conversion.
char ToLower(char c);
char ToUpper(char c);
std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
void ToLowerInPlace(std::string& text);
void ToUpperInPlace(std::string& text);

// Decimal text to int like atol on a 32-bit platform: leading white space, an optional sign,
// digits; out-of-range values saturate at INT_MIN / INT_MAX; no digits give 0.
int StringToInt(const char* text);
int StringToInt(const std::string& text);

// "%i", "%u", "%lli", "%llu", "%f".
std::string IntToString(int value);
std::string UnsignedIntToString(unsigned int value);
std::string Int64ToString(int64_t value);
std::string UnsignedInt64ToString(uint64_t value);
std::string DoubleToString(double value);

// strtod and strtof in the C locale whatever the process locale is (the embedded runtime may set
// it from the environment), so what atof and "%f" read: leading white space, an optional sign,
// then a decimal or hexadecimal number, an infinity or a NaN. *end (when given) receives where the
// number ends: text itself when there is none, and the value is 0.
double StringToDoubleInCLocale(const char* text, const char** end = nullptr);
float StringToFloatInCLocale(const char* text, const char** end = nullptr);

// Optional '+' or '-', decimal digits, optional '.' and decimal digits (no exponent), summed in
// double precision and returned as float. *consumed (when given) receives the number of
// characters read. Null or non-numeric text gives 0.
float SimpleStringToFloat(const char* text, int* consumed = nullptr);

// printf-style formatting. Format and VFormat cut their result at kFormatMaxLength characters
// (messages and keys are short; the cap bounds the work a runaway argument can cause).
// FormatString gives the same as a temporary string: keep it within the calling thread.
constexpr size_t kFormatMaxLength = 10239;
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
TempString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf into the caller's buffer: returns what vsnprintf returns.
int VFormatBuffer(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// `byteCount` bytes from pairs of hex digits of either case. Not validated: a character that is
// not a hex digit reads as 0, and bytes past the end of the text come out as 0.
void HexStringToBytes(const char* text, size_t byteCount, void* output);
// Two lowercase hex digits per byte. The buffer form writes 2 * count characters and a
// terminating NUL, so the buffer needs 2 * count + 1 bytes.
std::string BytesToHexString(const void* bytes, size_t count);
void BytesToHexString(const void* bytes, size_t count, char* output);

// a + b.
std::string Append(const char* a, const char* b);
std::string Append(const std::string& a, const char* b);
// a + separator + b when both are non-empty, else a + b.
std::string ConcatWithSeparator(const std::string& a, const std::string& separator, const std::string& b);
std::string ConcatWithSeparator(const std::string& a, char separator, const std::string& b);

// Text without the leading and trailing characters that occur in `characters`.
std::string Trim(const std::string& text, const std::string& characters = " \t\r\n");

// Appends the non-empty pieces between separators to parts. With maximum m > 1 at most m - 1
// pieces are split off and the rest of the text, from just after the last split, is the last
// piece; 1 does no splitting; 0 or less means no limit.
void Split(const std::string& text, char separator, std::vector<std::string>& parts, int maximum = 0);

// The packed 32-bit form of an engine version text ("5.3.4v1" gives 0x05348001); compare
// versions as numbers in this form. Empty text gives 0.
uint32_t GetNumericVersion(const char* text);
uint32_t GetNumericVersion(const std::string& text);
