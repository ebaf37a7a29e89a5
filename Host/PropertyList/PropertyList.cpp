/*
 * Turns XML property list text into a tree of PlistValue and implements that tree's typed access.
 * ParsePropertyList runs expat over the whole text, and the callbacks drive a PlistBuilder, which
 * keeps open values on a stack and hands each finished one to its parent at the end tag. The first
 * failure is recorded with its line number and stops the parser; handlers called after that do
 * nothing.
 */
#include "Host/PropertyList/PropertyList.h"

#include <expat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace host
{
namespace
{
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr std::time_t kReferenceDateUnixSeconds = 978307200;

// "YYYY-MM-DDTHH:MM:SSZ", the form property lists store; 0 for any other text.
double ReferenceSecondsOfISODate(const std::string& text)
{
    std::tm utc = {};
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour, &utc.tm_min,
                    &utc.tm_sec, &zone) != 7 || zone != 'Z')
        return 0.0;
    // std::tm counts years from 1900 and months from 0, so 2001-01 is stored as 101 and 0. timegm
    // reads the fields as UTC: "2001-01-02T00:00:00Z" gives 86400.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return (double)(timegm(&utc) - kReferenceDateUnixSeconds);
}
}

PlistValue PlistValue::String(std::string s)
{
    PlistValue v;
    v.m_Type = kString;
    v.m_String = std::move(s);
    return v;
}
PlistValue PlistValue::Integer(int64_t i)
{
    PlistValue v;
    v.m_Type = kInteger;
    v.m_Integer = i;
    return v;
}
PlistValue PlistValue::Real(double r)
{
    PlistValue v;
    v.m_Type = kReal;
    v.m_Real = r;
    return v;
}
PlistValue PlistValue::Bool(bool b)
{
    PlistValue v;
    v.m_Type = kBool;
    v.m_Bool = b;
    return v;
}

// The type code changes only what GetNumberType reports; the value stays an ordinary integer. A
// code of 0 counts as none given.
PlistValue PlistValue::Number(int64_t i, char typeCode)
{
    PlistValue v = Integer(i);
    v.m_NumberType = typeCode;
    return v;
}

PlistValue PlistValue::Number(double r, char typeCode)
{
    PlistValue v = Real(r);
    v.m_NumberType = typeCode;
    return v;
}

PlistValue PlistValue::Data(std::vector<uint8_t> bytes)
{
    PlistValue v;
    v.m_Type = kData;
    v.m_Data = std::move(bytes);
    return v;
}

PlistValue PlistValue::Date(double seconds)
{
    PlistValue v;
    v.m_Type = kDate;
    v.m_Real = seconds;
    // Floor, not a plain cast, keeps times before 2001 in the right second: -0.5 becomes -1,
    // stored as 2000-12-31T23:59:59Z, where a cast would give 0. The fraction survives only in
    // m_Real.
    const std::time_t t = (std::time_t)std::floor(seconds) + kReferenceDateUnixSeconds;
    std::tm utc = {};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    v.m_String = text;
    return v;
}

PlistValue PlistValue::EmptyDict()
{
    PlistValue v;
    v.m_Type = kDict;
    return v;
}

PlistValue PlistValue::EmptyArray()
{
    PlistValue v;
    v.m_Type = kArray;
    return v;
}

// A code set through Number wins; otherwise the value's type picks the letter, and anything that
// is no number or bool gives 0.
char PlistValue::GetNumberType() const
{
    if (m_NumberType)
        return m_NumberType;
    switch (m_Type)
    {
        case kBool: return 'c';
        case kInteger: return 'q';
        case kReal: return 'd';
        default: return 0;
    }
}

// Searches linearly and returns null for a missing key as well as for a value that is no
// dictionary, so the getters need no type check of their own first. The pointer leads into this
// dictionary's storage: do not keep it across a Set.
const PlistValue* PlistValue::Find(const std::string& key) const
{
    if (m_Type != kDict)
        return nullptr;
    for (const auto& entry : m_Dict)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

std::string PlistValue::GetString(const std::string& key, const std::string& fallback) const
{
    const PlistValue* v = Find(key);
    return v && v->m_Type == kString ? v->m_String : fallback;
}

// Reals lose their fraction toward zero, so -2.9 gives -2. On false, `out` is untouched, which
// GetInteger relies on to keep its fallback.
bool PlistValue::ToInteger(int64_t& out) const
{
    if (m_Type == kInteger)
    {
        out = m_Integer;
        return true;
    }
    // The bounds are exact doubles; not a number fails both comparisons.
    if (m_Type == kReal && m_Real >= -0x1p63 && m_Real < 0x1p63)
    {
        out = (int64_t)m_Real;
        return true;
    }
    return false;
}

int64_t PlistValue::GetInteger(const std::string& key, int64_t fallback) const
{
    // A real no 64-bit integer holds converts to nothing defined: it reads as absent.
    int64_t value = fallback;
    if (const PlistValue* v = Find(key))
        v->ToInteger(value);
    return value;
}

// Strict about the type: an integer 1 is not true here but yields the fallback.
bool PlistValue::GetBool(const std::string& key, bool fallback) const
{
    const PlistValue* v = Find(key);
    return v && v->m_Type == kBool ? v->m_Bool : fallback;
}

// Elements that are not strings are skipped, so positions can shift: "a", 3, "b" comes back as
// "a", "b".
std::vector<std::string> PlistValue::GetStringArray(const std::string& key) const
{
    std::vector<std::string> out;
    if (const PlistValue* v = Find(key); v && v->m_Type == kArray)
        for (const PlistValue& e : v->m_Array)
            if (e.m_Type == kString)
                out.push_back(e.m_String);
    return out;
}

// Called on anything but a dictionary, this drops the old value and starts an empty dictionary.
void PlistValue::Set(const std::string& key, PlistValue value)
{
    if (m_Type != kDict)
    {
        *this = PlistValue();
        m_Type = kDict;
    }
    for (auto& entry : m_Dict)
        if (entry.first == key)
        {
            // Replacing in place keeps keys unique and leaves the entry at its first position.
            entry.second = std::move(value);
            return;
        }
    m_Dict.emplace_back(key, std::move(value));
}

void PlistValue::Append(PlistValue value)
{
    if (m_Type != kArray)
    {
        *this = PlistValue();
        m_Type = kArray;
    }
    m_Array.push_back(std::move(value));
}

namespace
{
// Collects six bits per character and emits a byte whenever eight are ready. For "TQ==", T is 19
// and Q is 16: acc is 1232 with 12 bits, so 1232 >> 4 gives the byte 77 and the last 4 bits are
// dropped. On false, `out` may already hold the bytes before the bad character.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out)
{
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text)
    {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') { padding = true; continue; }
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        else return false;
        if (padding)
            return false;  // data after padding
        // Old bits shift off the top of acc without harm, since at most 12 bits are pending at a
        // time.
        acc = (acc << 6) | (uint32_t)v;
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out.push_back((uint8_t)(acc >> bits));
        }
    }
    return true;
}
}

// Builds values from the element events of the document.
class PlistBuilder
{
public:
    // The parser is borrowed for line numbers and for stopping; ParsePropertyList frees it.
    PlistBuilder(XML_Parser parser, const std::string& name) : m_Parser(parser), m_Name(name) {}

    void Start(const char* element)
    {
        if (!m_Error.empty())
            return;
        const std::string e = element;
        // Drops the white space between tags, so End sees only text that followed the latest start
        // tag.
        m_Text.clear();
        if (e == "plist")
        {
            if (m_Depth++ != 0)
                Fail("nested plist element");
            return;
        }
        if (m_Depth == 0)
            return Fail("element <" + e + "> outside <plist>");
        ++m_Depth;
        if (e == "key")
        {
            // A key may stand only directly in a dictionary that has no key waiting. Together with
            // the next check this forces key and value to alternate.
            if (m_Stack.empty() || m_Stack.back().value.GetType() != PlistValue::kDict || m_Stack.back().hasKey)
                return Fail("<key> where no key may stand");
            m_InKey = true;
            return;
        }
        if (!m_Stack.empty() && m_Stack.back().value.GetType() == PlistValue::kDict && !m_Stack.back().hasKey)
            return Fail("value <" + e + "> without a <key> in a dictionary");
        if (m_Stack.empty() && m_HasRoot)
            return Fail("more than one top-level value");
        // The type is set already at the start tag because children check their parent's type;
        // text and numbers are filled in by End.
        PlistValue v;
        if (e == "dict") v.m_Type = PlistValue::kDict;
        else if (e == "array") v.m_Type = PlistValue::kArray;
        else if (e == "string") v.m_Type = PlistValue::kString;
        else if (e == "integer") v.m_Type = PlistValue::kInteger;
        else if (e == "real") v.m_Type = PlistValue::kReal;
        else if (e == "true") { v.m_Type = PlistValue::kBool; v.m_Bool = true; }
        else if (e == "false") v.m_Type = PlistValue::kBool;
        else if (e == "date") v.m_Type = PlistValue::kDate;
        else if (e == "data") v.m_Type = PlistValue::kData;
        else return Fail("unknown element <" + e + ">");
        m_Stack.push_back(Frame{std::move(v), "", false});
    }

    void End(const char* element)
    {
        // Expat still reports the end of an empty element such as <foo/> after its start handler
        // stopped the parser. Without this test End would pop a frame that Start never pushed.
        if (!m_Error.empty())
            return;
        const std::string e = element;
        if (e == "plist")
        {
            --m_Depth;
            return;
        }
        --m_Depth;
        if (e == "key")
        {
            // Keys get no frame of their own, so the top of the stack is the dictionary that holds
            // this one.
            m_Stack.back().key = m_Text;
            m_Stack.back().hasKey = true;
            m_InKey = false;
            return;
        }
        Frame frame = std::move(m_Stack.back());
        m_Stack.pop_back();
        PlistValue& v = frame.value;
        switch (v.m_Type)
        {
            case PlistValue::kString: v.m_String = m_Text; break;
            case PlistValue::kDate:
                // The text is kept as written; a date that cannot be read becomes 0 seconds, not
                // an error.
                v.m_String = m_Text;
                v.m_Real = ReferenceSecondsOfISODate(Trim(m_Text));
                break;
            case PlistValue::kInteger:
            {
                const std::string t = Trim(m_Text);
                char* end = nullptr;
                // strtoll sets errno on overflow but never clears it, so a stale ERANGE would
                // reject a good number. " 12 " reads as 12, while "12abc" and 9223372036854775808
                // fail.
                errno = 0;
                v.m_Integer = std::strtoll(t.c_str(), &end, 10);
                if (t.empty() || *end != '\0' || errno == ERANGE)
                    return Fail("bad integer \"" + t + "\"");
                break;
            }
            case PlistValue::kReal:
            {
                const std::string t = Trim(m_Text);
                char* end = nullptr;
                // strtod also accepts "inf" and "nan"; the range test in ToInteger turns those
                // away later.
                v.m_Real = std::strtod(t.c_str(), &end);
                if (t.empty() || *end != '\0')
                    return Fail("bad real \"" + t + "\"");
                break;
            }
            case PlistValue::kData:
                if (!DecodeBase64(m_Text, v.m_Data))
                    return Fail("bad base64 data");
                break;
            default: break;
        }
        if (v.m_Type == PlistValue::kDict && frame.hasKey)
            return Fail("<key> without a value");
        m_Text.clear();
        if (m_Stack.empty())
        {
            m_Root = std::move(v);
            m_HasRoot = true;
        }
        else if (m_Stack.back().value.GetType() == PlistValue::kDict)
        {
            // A repeated key replaces the earlier value, so the last one wins. Clearing hasKey
            // afterwards lets the next <key> in.
            m_Stack.back().value.Set(m_Stack.back().key, std::move(v));
            m_Stack.back().hasKey = false;
        }
        else
            m_Stack.back().value.Append(std::move(v));
    }

    // Expat may deliver one run of text in several pieces, none of them null-terminated, hence
    // appending by length.
    void Text(const char* s, int len)
    {
        if (m_Error.empty())
            m_Text.append(s, (size_t)len);
    }

    void Fail(const std::string& reason)
    {
        if (!m_Error.empty())
            return;
        m_Error = m_Name + " line " + std::to_string(XML_GetCurrentLineNumber(m_Parser)) + ": " + reason;
        // XML_FALSE makes the stop final, and XML_Parse then returns an error status.
        XML_StopParser(m_Parser, XML_FALSE);
    }

    static std::string Trim(const std::string& s)
    {
        const size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos)
            return "";
        return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
    }

    std::string m_Error;
    PlistValue m_Root;
    bool m_HasRoot = false;

private:
    // One open value. `key` and `hasKey` matter only for a dictionary: the key read last and
    // whether it still waits for its value.
    struct Frame
    {
        PlistValue value;
        std::string key;
        bool hasKey;
    };
    XML_Parser m_Parser;
    std::string m_Name;
    std::vector<Frame> m_Stack;
    std::string m_Text;
    // Open elements, counting <plist> itself; 0 means outside it.
    int m_Depth = 0;
    bool m_InKey = false;
};

bool ParsePropertyList(const std::string& text, const std::string& name, PlistValue& out, std::string& error)
{
    // Reset first, so a failed parse leaves an empty value and never half a tree.
    out = PlistValue();
    error.clear();
    // The encoding named here overrides the one in the document's own XML declaration.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
    {
        error = name + " line 0: out of memory";
        return false;
    }
    PlistBuilder builder(parser, name);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(
        parser, [](void* b, const XML_Char* e, const XML_Char**) { static_cast<PlistBuilder*>(b)->Start(e); },
        [](void* b, const XML_Char* e) { static_cast<PlistBuilder*>(b)->End(e); });
    XML_SetCharacterDataHandler(parser, [](void* b, const XML_Char* s, int len) { static_cast<PlistBuilder*>(b)->Text(s, len); });
    const XML_Status status = XML_Parse(parser, text.data(), (int)text.size(), XML_TRUE);
    // A stop by the builder also makes the status an error, so its own reason is preferred to
    // expat's general one.
    if (builder.m_Error.empty() && status != XML_STATUS_OK)
        error = name + " line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " + XML_ErrorString(XML_GetErrorCode(parser));
    else
        error = builder.m_Error;
    // Well-formed XML can still hold nothing, as in <plist></plist>.
    if (error.empty() && !builder.m_HasRoot)
        error = name + " line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": no value in the property list";
    // Freed only now because the messages above still ask the parser for its line.
    XML_ParserFree(parser);
    if (!error.empty())
        return false;
    out = std::move(builder.m_Root);
    return true;
}

bool LoadPropertyList(const std::string& path, PlistValue& out, std::string& error)
{
    out = PlistValue();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + " line 0: cannot be read";
        return false;
    }
    // An empty file leaves this text empty, and ParsePropertyList then reports the error under the
    // file's path.
    std::ostringstream text;
    text << in.rdbuf();
    return ParsePropertyList(text.str(), path, out, error);
}
}
