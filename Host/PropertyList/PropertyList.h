#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// XML property lists (the bundle's information dictionary, "Info.plist"), read over libexpat.
// Values: string, integer (64-bit), real, boolean, date (its text and its seconds since
// 2001-01-01 00:00:00 UTC), data (base64 decoded), array, dictionary (keys kept in file order;
// a repeated key keeps its last value).
//
// Any thread; values are plain data owned by whoever holds them.
namespace host
{
class PlistValue
{
public:
    enum Type { kNone, kString, kInteger, kReal, kBool, kDate, kData, kArray, kDict };

    PlistValue() = default;
    static PlistValue String(std::string s);
    static PlistValue Integer(int64_t v);
    static PlistValue Real(double v);
    static PlistValue Bool(bool v);
    // A number with the platform's type code: 'c' (a boolean), 's', 'i', 'q' (16, 32, 64-bit
    // integers), 'f', 'd' (floats). Parsed integers are 'q', reals 'd', booleans 'c'.
    static PlistValue Number(int64_t v, char typeCode);
    static PlistValue Number(double v, char typeCode);
    static PlistValue Data(std::vector<uint8_t> bytes);
    // Seconds since the platform's reference date, 2001-01-01 00:00:00 UTC.
    static PlistValue Date(double secondsSinceReferenceDate);
    static PlistValue EmptyDict();
    static PlistValue EmptyArray();

    Type GetType() const { return m_Type; }
    bool IsNone() const { return m_Type == kNone; }
    const std::string& GetString() const { return m_String; }
    int64_t GetInteger() const { return m_Integer; }
    double GetReal() const { return m_Real; }
    bool GetBool() const { return m_Bool; }
    // The number's type code ('c' for booleans, 0 for values that are no number).
    char GetNumberType() const;
    // An integer as it is, a real truncated; false (and `out` untouched) for any other value and
    // for a real no 64-bit integer holds (infinite, not a number, or beyond 2^63), whose
    // conversion would be undefined.
    bool ToInteger(int64_t& out) const;
    // A date's seconds since the reference date; 0 for a date whose text is no ISO 8601 time.
    double GetDateSeconds() const { return m_Real; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    const std::vector<PlistValue>& GetArray() const { return m_Array; }
    const std::vector<std::pair<std::string, PlistValue>>& GetDict() const { return m_Dict; }

    // Dictionary lookups; null (or the fallback) when this is no dictionary or the key is absent
    // or of another type. Integers read as reals, and reals truncated as integers
    // (a real outside the 64-bit range reads as the fallback).
    const PlistValue* Find(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback) const;
    int64_t GetInteger(const std::string& key, int64_t fallback) const;
    bool GetBool(const std::string& key, bool fallback) const;
    std::vector<std::string> GetStringArray(const std::string& key) const;

    // Builders for the parser and tests.
    void Set(const std::string& key, PlistValue value);
    void Append(PlistValue value);

private:
    friend class PlistBuilder;
    Type m_Type = kNone;
    std::string m_String;
    int64_t m_Integer = 0;
    double m_Real = 0.0;
    bool m_Bool = false;
    char m_NumberType = 0;
    std::vector<uint8_t> m_Data;
    std::vector<PlistValue> m_Array;
    std::vector<std::pair<std::string, PlistValue>> m_Dict;
};

// Parses a property list document. On failure `out` is none and `error` holds one line:
// "<name> line <n>: <reason>" (line 0 when the document is empty).
bool ParsePropertyList(const std::string& text, const std::string& name, PlistValue& out, std::string& error);
// Reads and parses a file; a missing or unreadable file is "<path> line 0: cannot be read".
bool LoadPropertyList(const std::string& path, PlistValue& out, std::string& error);
}
