/*
 * Converts single JSON nodes to plain values and plain values to nodes. Most readers test the
 * node's kind in turn and convert in the first branch that fits; text is first cut by
 * StringUpToNul. The 64-bit readers instead report whether there was a value and leave the output
 * alone when there was none. HexToUInt64 and SetJSONHexUInt64 must keep the same digit and byte
 * order, as one reads what the other writes.
 */
#include "Runtime/JSONSerialize/JSONScalarForms.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Runtime/Utilities/Word.h"

namespace
{
// NaN gives 0; everything else truncated toward zero and held to [low, high] (no conversion of
// an out-of-range double to an integer type, which would be undefined).
long long HoldToRange(double value, long long low, long long high)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    // With the int limits, -3.9 gives -3 and 3e9 gives 2147483647. Infinities also end at a limit
    // and never reach the cast.
    if (truncated <= (double)low)
        return low;
    if (truncated >= (double)high)
        return high;
    return (long long)truncated;
}

std::string StringUpToNul(const JSONValue& node)
{
    const char* text = node.GetString();
    const size_t length = node.GetStringLength();
    // A JSON string may hold an escaped NUL, so the stored length can run past the first one.
    const void* nul = std::memchr(text, '\0', length);
    return std::string(text, nul != nullptr ? (size_t)(static_cast<const char*>(nul) - text) : length);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool HexToUInt64(const JSONValue& node, uint64_t& value)
{
    if (!node.IsString() || node.GetStringLength() < 16)
        return false;
    const char* text = node.GetString();
    uint64_t result = 0;
    for (int byte = 0; byte < 8; ++byte)
    {
        const int high = HexDigit(text[byte * 2]);
        const int low = HexDigit(text[byte * 2 + 1]);
        if (high < 0 || low < 0)
            return false;
        // The first pair is the lowest byte: "ff01" and twelve zeros give 0x01ff, which is 511.
        // Digits after the sixteenth are ignored.
        result |= (uint64_t)(high * 16 + low) << (8 * byte);
    }
    value = result;
    return true;
}
}

bool JSONToBool(const JSONValue& node)
{
    if (node.IsBool())
        return node.GetBool();
    // GetInt64 is left for negative integers, since the others pass IsUint64. NaN differs from 0.0
    // and so gives true.
    if (node.IsNumber())
        return node.IsDouble() ? node.GetDouble() != 0.0 : (node.IsUint64() ? node.GetUint64() != 0 : node.GetInt64() != 0);
    if (node.IsString())
        return ToLower(StringUpToNul(node)) == "true";
    return false;
}

int32_t JSONToInt32(const JSONValue& node)
{
    if (node.IsInt())
        return node.GetInt();
    if (node.IsNumber())
        return (int32_t)HoldToRange(node.GetDouble(), INT_MIN, INT_MAX);
    if (node.IsString())
        return StringToInt(StringUpToNul(node));
    return 0;
}

uint32_t JSONToUInt32(const JSONValue& node)
{
    if (node.IsUint())
        return node.GetUint();
    // The number -5 is held to 0, while the text "-5" below wraps to 4294967291.
    if (node.IsNumber())
        return (uint32_t)HoldToRange(node.GetDouble(), 0, UINT_MAX);
    if (node.IsString())
        return (uint32_t)StringToInt(StringUpToNul(node));
    return 0;
}

float JSONToFloat(const JSONValue& node)
{
    if (node.IsNumber())
        return (float)node.GetDouble();
    if (node.IsString())
        return SimpleStringToFloat(StringUpToNul(node).c_str());
    return 0.0f;
}

double JSONToDouble(const JSONValue& node)
{
    if (node.IsNumber())
        return node.GetDouble();
    if (node.IsString())
        return SimpleStringToFloat(StringUpToNul(node).c_str());
    return 0.0;
}

bool JSONToInt64(const JSONValue& node, bool hexForm, int64_t& value)
{
    uint64_t bits = 0;
    if (!JSONToUInt64(node, hexForm, bits))
        return false;
    value = (int64_t)bits;
    return true;
}

bool JSONToUInt64(const JSONValue& node, bool hexForm, uint64_t& value)
{
    // There is no fallback to a plain number: with hexForm set, the node 5 gives no value.
    if (hexForm)
        return HexToUInt64(node, value);
    if (node.IsUint64())
    {
        value = node.GetUint64();
        return true;
    }
    // Only negative integers get this far; -1 becomes 18446744073709551615. A double such as 5.0
    // is neither kind and gives no value.
    if (node.IsInt64())
    {
        value = (uint64_t)node.GetInt64();
        return true;
    }
    return false;
}

std::string JSONToString(const JSONValue& node)
{
    if (node.IsString())
        return StringUpToNul(node);
    if (node.IsBool())
        return node.GetBool() ? "true" : "false";
    // Narrower types come first, so 3000000000 fails here and is printed by the IsUint branch, and
    // IsNumber is left with doubles.
    if (node.IsInt())
        return IntToString(node.GetInt());
    if (node.IsUint())
        return UnsignedIntToString(node.GetUint());
    if (node.IsInt64())
        return Int64ToString(node.GetInt64());
    if (node.IsUint64())
        return UnsignedInt64ToString(node.GetUint64());
    if (node.IsNumber())
        return DoubleToString(node.GetDouble());
    return std::string();
}

void SetJSONDouble(JSONValue& node, double value)
{
    // Negative zero equals 0.0 and is replaced by the positive literal; NaN compares unequal and
    // passes through.
    node.SetDouble(value == 0.0 ? 0.0 : value);
}

void SetJSONHexUInt64(JSONValue& node, uint64_t value, JSONAllocator& allocator)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[16];
    for (int byte = 0; byte < 8; ++byte)
    {
        const unsigned bits = (unsigned)((value >> (8 * byte)) & 0xff);
        text[byte * 2] = kDigits[bits >> 4];
        text[byte * 2 + 1] = kDigits[bits & 0xf];
    }
    // The buffer has no terminating NUL, so the length is given; passing the allocator makes the
    // node copy the local buffer.
    node.SetString(text, 16, allocator);
}
