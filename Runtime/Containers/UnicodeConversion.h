#pragma once

#include <cstdint>

// Conversions between UTF-8 and UTF-16, after the Unicode consortium's reference rules with these
// differences:
//  - UTF-8 to UTF-16 writes code points above U+FFFF as the single unit U+FFFD (no surrogate
//    pairs), and an illegal sequence stops the conversion in lenient mode too;
//  - UTF-16 to UTF-8 encodes an unpaired surrogate unchanged (as three bytes) in lenient mode,
//    and a high surrogate that ends the input unchanged in both modes.
// Pure functions of their arguments: any thread.

typedef uint8_t UTF8;
typedef uint16_t UTF16;

enum ConversionResult : int
{
    conversionOK = 0,    // the whole source was converted
    sourceExhausted = 1, // the source ends in the middle of a sequence
    targetExhausted = 2, // no room for the next code point
    sourceIllegal = 3,   // an illegal sequence; the cursor is left at its start
};

enum ConversionFlags : int
{
    strictConversion = 0,
    lenientConversion = 1,
};

// The cursors advance to where the conversion stopped. The caller of the UTF-8 direction is meant
// to provide one unit per source byte (always enough); a shorter target stops with
// targetExhausted before the code point that does not fit rather than writing past targetEnd.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);

// Lenient conversion of byteCount bytes into target, which must hold byteCount units. True with
// the number of units written; false with 0 on an illegal sequence. A sequence cut off by the end
// of the input ends the conversion there and still counts as success.
bool ConvertUTF8toUTF16(const char* utf8, int byteCount, UTF16* target, int& outUnitCount);

// Lenient conversion of unitCount units into target, which must hold 4 x unitCount bytes (no
// terminator is written). True with the byte count; false with 0 on an illegal input.
bool ConvertUTF16toUTF8(const UTF16* utf16, int unitCount, char* target, int& outByteCount);
