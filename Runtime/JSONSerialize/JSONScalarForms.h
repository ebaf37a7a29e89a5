#pragma once

#include <cstdint>
#include <string>

#include "Runtime/JSONSerialize/JSONAllocator.h"

// How one JSON value converts into a plain value when read, and how a plain value becomes a JSON
// value when written. Reading never fails: a value of another kind converts by fixed rules (a
// number from text, text from a number, 0 from anything else). Pure functions, any thread.

// A set bit 24 in a field's meta flags: 64-bit integers as text of 16 hexadecimal digits.
const uint32_t kJSONHexInt64MetaFlag = 0x1000000;

bool JSONToBool(const JSONValue& node);
// Numbers truncated toward zero and held to the 32-bit range; text as its leading decimal
// integer (held to the signed range, so negative text wraps round as unsigned); else 0.
int32_t JSONToInt32(const JSONValue& node);
uint32_t JSONToUInt32(const JSONValue& node);
float JSONToFloat(const JSONValue& node);
double JSONToDouble(const JSONValue& node);
// A 64-bit integer: true with the value when the node is an integer within the type's 64-bit
// rules (two's complement across signed and unsigned), or with `hexForm`, a string of at least
// 16 hexadecimal digits (two per byte, least significant byte first). Anything else is no value
// and the caller keeps what it had.
bool JSONToInt64(const JSONValue& node, bool hexForm, int64_t& value);
bool JSONToUInt64(const JSONValue& node, bool hexForm, uint64_t& value);
// Text: a string up to its first NUL; "true"/"false"; integers in decimal; other numbers "%f";
// anything else empty.
std::string JSONToString(const JSONValue& node);

// Values the writer stores. A double of zero (negative zero too) is stored as +0.
void SetJSONDouble(JSONValue& node, double value);
void SetJSONHexUInt64(JSONValue& node, uint64_t value, JSONAllocator& allocator);
