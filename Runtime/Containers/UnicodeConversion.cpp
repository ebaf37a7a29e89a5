/*
 * Converts between UTF-8 and UTF-16 with two cursor-based loops and two simpler wrappers around
 * them. Each loop works on local cursors and stores them back at the end, so on any result the
 * caller's pointers sit behind the last whole sequence converted. The directions aren't symmetric:
 * UTF-8 input beyond 0xFFFF becomes a single replacement unit, while surrogate pairs in UTF-16
 * input are joined into four bytes. The wrappers run in lenient mode and assume target buffers
 * sized for the worst case.
 */
#include "Runtime/Containers/UnicodeConversion.h"

#include <cstddef>
#include <cstring>

namespace
{
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kMaxBmp = 0xFFFF;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint32_t kHighSurrogateStart = 0xD800;
constexpr uint32_t kHighSurrogateEnd = 0xDBFF;
constexpr uint32_t kLowSurrogateStart = 0xDC00;
constexpr uint32_t kLowSurrogateEnd = 0xDFFF;

bool IsHighSurrogate(uint32_t c) { return c >= kHighSurrogateStart && c <= kHighSurrogateEnd; }
bool IsLowSurrogate(uint32_t c) { return c >= kLowSurrogateStart && c <= kLowSurrogateEnd; }
bool IsSurrogate(uint32_t c) { return c >= kHighSurrogateStart && c <= kLowSurrogateEnd; }

// Trailing byte count announced by a lead byte (continuation bytes announce none; the legality
// test rejects them as leads).
int TrailingBytes(UTF8 lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

bool IsContinuation(UTF8 b) { return b >= 0x80 && b <= 0xBF; }

// The sequence of 1 + trailing bytes at s is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsLegalUTF8(const UTF8* s, int trailing)
{
    UTF8 lead = s[0];
    // C0 and C1 could only start overlong forms of values below 0x80, and F5 upwards would exceed
    // 0x10FFFF. 80 to BF are continuation bytes and can't lead.
    if (lead >= 0xF5 || (lead >= 0x80 && lead <= 0xC1))
        return false;
    if (trailing > 3)
        return false;
    // Reads s[1] to s[trailing], so the caller must have checked that these bytes exist.
    for (int i = 1; i <= trailing; ++i)
    {
        if (!IsContinuation(s[i]))
            return false;
    }
    if (trailing >= 1)
    {
        // For four leads the second byte has a narrower range. E0 9F BF would be 0x7FF, which fits
        // two bytes; ED A0 80 would be the surrogate 0xD800; F0 8F BF BF would be 0xFFFF, which
        // fits three bytes; F4 90 80 80 would be 0x110000.
        UTF8 second = s[1];
        if (lead == 0xE0 && second < 0xA0)
            return false;
        if (lead == 0xED && second >= 0xA0)
            return false;
        if (lead == 0xF0 && second < 0x90)
            return false;
        if (lead == 0xF4 && second >= 0x90)
            return false;
    }
    return true;
}

uint32_t DecodeUTF8(const UTF8* s, int trailing)
{
    // Indexed by the trailing count, so it must be 0 to 3, which the legality test ensures. E2 82
    // AC goes 0x2, then 0x82, then 0x20AC.
    static const UTF8 kLeadMask[4] = {0x7F, 0x1F, 0x0F, 0x07};
    uint32_t c = s[0] & kLeadMask[trailing];
    for (int i = 1; i <= trailing; ++i)
        c = (c << 6) | (s[i] & 0x3F);
    return c;
}

int EncodedLength(uint32_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0x10000)
        return 3;
    return 4;
}

void EncodeUTF8(uint32_t c, int length, UTF8* out)
{
    // Indexed by the sequence length. Bytes are filled from the last to the first, six bits at a
    // time, so that only the lead's bits remain: 0x20AC writes AC, then 82, and the remaining 2
    // makes E2.
    static const UTF8 kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    for (int i = length - 1; i > 0; --i)
    {
        out[i] = (UTF8)((c & 0x3F) | 0x80);
        c >>= 6;
    }
    out[0] = (UTF8)(c | kFirstByteMark[length]);
}
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd)
    {
        int trailing = TrailingBytes(*source);
        // Must come before the legality test, which reads all the trailing bytes. Equality already
        // means too few, since the lead itself takes one byte.
        if (trailing >= sourceEnd - source)
        {
            result = sourceExhausted;
            break;
        }
        if (!IsLegalUTF8(source, trailing))
        {
            result = sourceIllegal;
            break;
        }
        uint32_t c = DecodeUTF8(source, trailing);
        UTF16 unit;
        // One unit instead of a surrogate pair keeps the output at no more units than there are
        // source bytes. The wrapper and the UTF16String constructor size their buffers by that.
        if (c > kMaxBmp && c <= kMaxCodePoint)
        {
            unit = (UTF16)kReplacementCharacter;
        }
        else if (IsSurrogate(c) || c > kMaxCodePoint)
        {
            // Unreachable after the legality test; kept so the rule does not depend on it.
            if (flags == strictConversion)
            {
                result = sourceIllegal;
                break;
            }
            unit = (UTF16)kReplacementCharacter;
        }
        else
        {
            unit = (UTF16)c;
        }
        // Tested after decoding, so a bad sequence is reported as illegal even when the target is
        // full. The source moves only after the unit is written.
        if (target >= targetEnd)
        {
            result = targetExhausted;
            break;
        }
        *target++ = unit;
        source += trailing + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd)
    {
        // Runs of ASCII (most engine text: names, paths, stack traces) go a byte a unit, four
        // units a test where they can, without the checks below.
        if (*source < 0x80)
        {
            // With this test done there is room for at least one unit, so the run below always
            // makes progress before the loop continues.
            if (target == targetEnd)
            {
                result = targetExhausted;
                break;
            }
            const size_t sourceLeft = (size_t)(sourceEnd - source);
            const size_t targetLeft = (size_t)(targetEnd - target);
            // The nearer of the two ends, so one comparison guards source and target alike. With
            // 10 units left and room for 6 bytes, one block of four and two single units go
            // through.
            const UTF16* runEnd = source + (sourceLeft < targetLeft ? sourceLeft : targetLeft);
            while (runEnd - source >= 4)
            {
                uint64_t units;
                // memcpy reads four units without requiring 8-byte alignment. The mask is the same
                // for each 16-bit unit, so the test doesn't depend on byte order; any bit it finds
                // means a unit of 0x80 or more.
                std::memcpy(&units, source, sizeof(units));
                if ((units & 0xFF80FF80FF80FF80ull) != 0)
                    break;
                target[0] = (UTF8)source[0];
                target[1] = (UTF8)source[1];
                target[2] = (UTF8)source[2];
                target[3] = (UTF8)source[3];
                source += 4;
                target += 4;
            }
            // Finishes runs shorter than four units and the ASCII units in front of the one that
            // stopped the block loop: for 'a', 'b', 0xE9, 'c' it writes the first two.
            while (source < runEnd && *source < 0x80)
                *target++ = (UTF8)*source++;
            continue;
        }
        // Kept so that each failure below can step back to the first unit, even when the low half
        // of a pair has been read.
        const UTF16* unitStart = source;
        uint32_t c = *source++;
        if (IsHighSurrogate(c))
        {
            if (source < sourceEnd)
            {
                // Only peeked at: if it isn't a low surrogate, lenient mode encodes the high one
                // alone and the next round handles this unit by itself.
                uint32_t low = *source;
                if (IsLowSurrogate(low))
                {
                    // Each half supplies ten bits. The largest pair, 0xDBFF 0xDFFF, gives 0xFFC00
                    // + 0x3FF + 0x10000 = 0x10FFFF.
                    c = ((c - kHighSurrogateStart) << 10) + (low - kLowSurrogateStart) + 0x10000;
                    ++source;
                }
                else if (flags == strictConversion)
                {
                    source = unitStart;
                    result = sourceIllegal;
                    break;
                }
            }
            // A high surrogate that ends the input is encoded unchanged in both modes.
        }
        else if (IsLowSurrogate(c) && flags == strictConversion)
        {
            source = unitStart;
            result = sourceIllegal;
            break;
        }
        int length = EncodedLength(c);
        // The whole sequence must fit before its first byte is written, so the target never ends
        // in part of a character.
        if (targetEnd - target < length)
        {
            source = unitStart;
            result = targetExhausted;
            break;
        }
        EncodeUTF8(c, length, target);
        target += length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool ConvertUTF8toUTF16(const char* utf8, int byteCount, UTF16* target, int& outUnitCount)
{
    outUnitCount = 0;
    if (utf8 == nullptr || byteCount <= 0)
        return true;
    const UTF8* source = reinterpret_cast<const UTF8*>(utf8);
    UTF16* cursor = target;
    // The target must hold byteCount units. Each sequence takes at least one byte and gives one
    // unit, so the target can't run out; a cut sequence at the end counts as success.
    ConversionResult result = ConvertUTF8toUTF16(&source, source + byteCount, &cursor, target + byteCount, lenientConversion);
    if (result == sourceIllegal)
        return false;
    outUnitCount = (int)(cursor - target);
    return true;
}

bool ConvertUTF16toUTF8(const UTF16* utf16, int unitCount, char* target, int& outByteCount)
{
    outByteCount = 0;
    if (utf16 == nullptr || unitCount <= 0)
        return true;
    const UTF16* source = utf16;
    UTF8* begin = reinterpret_cast<UTF8*>(target);
    UTF8* cursor = begin;
    // The cast makes the product size_t, so a large unit count doesn't overflow int. With four
    // bytes per unit and lenient mode, neither a full target nor a lone surrogate stops the
    // conversion.
    ConversionResult result = ConvertUTF16toUTF8(&source, source + unitCount, &cursor, begin + 4 * (size_t)unitCount, lenientConversion);
    if (result != conversionOK)
        return false;
    outByteCount = (int)(cursor - begin);
    return true;
}
