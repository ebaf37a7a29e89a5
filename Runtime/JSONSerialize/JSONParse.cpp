/*
 * Turns JSON text into a document tree, with a nesting check between RapidJSON's reader and the
 * document. ParseJSONText passes a TextParse to Populate, which calls it back; it runs the reader,
 * whose events go through DepthLimitedHandler into the document. The error code comes back through
 * the TextParse object, because Populate returns only the document. The message table then turns
 * such a code into text.
 */
#include "Runtime/JSONSerialize/JSONParse.h"

#include <rapidjson/reader.h>

namespace
{
// The document's own SAX handler, refusing nesting deeper than the limit: a handler that
// answers false ends the parse with kParseErrorTermination.
class DepthLimitedHandler
{
public:
    explicit DepthLimitedHandler(JSONDocument& document) : m_Document(document) {}

    bool Null() { return m_Document.Null(); }
    bool Bool(bool value) { return m_Document.Bool(value); }
    bool Int(int value) { return m_Document.Int(value); }
    bool Uint(unsigned value) { return m_Document.Uint(value); }
    bool Int64(int64_t value) { return m_Document.Int64(value); }
    bool Uint64(uint64_t value) { return m_Document.Uint64(value); }
    bool Double(double value) { return m_Document.Double(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) { return m_Document.RawNumber(text, length, copy); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return m_Document.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_Document.Key(text, length, copy); }
    // Enter runs first, so a container that is refused never reaches the document.
    bool StartObject() { return Enter() && m_Document.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        // Undoes the step made by Enter, so m_Depth counts the containers open now and not all
        // those seen: [[],[]] peaks at 2.
        --m_Depth;
        return m_Document.EndObject(count);
    }
    bool StartArray() { return Enter() && m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --m_Depth;
        return m_Document.EndArray(count);
    }

private:
    // The 512th open container still passes and the 513th ends the parse.
    bool Enter() { return ++m_Depth <= kMaxJSONNesting; }

    JSONDocument& m_Document;
    int m_Depth = 0;
};

const unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag;

// The generator GenericDocument::Populate runs: one SAX parse of the text into the document.
struct TextParse
{
    char* text;
    bool inSitu;
    rapidjson::ParseErrorCode error = rapidjson::kParseErrorNone;

    bool operator()(JSONDocument& document)
    {
        // Declared before the reader, which keeps a pointer to it and frees its stack through it
        // on destruction.
        JSONAllocator stackAllocator;
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> reader(&stackAllocator, kJSONStackCapacity);
        DepthLimitedHandler handler(document);
        rapidjson::ParseResult result;
        if (inSitu)
        {
            // The in-place flag is a template argument, so the choice needs two Parse calls, each
            // with the stream type that fits it.
            rapidjson::GenericInsituStringStream<rapidjson::UTF8<>> stream(text);
            result = reader.Parse<kParseFlags | rapidjson::kParseInsituFlag>(stream, handler);
        }
        else
        {
            rapidjson::GenericStringStream<rapidjson::UTF8<>> stream(text);
            result = reader.Parse<kParseFlags>(stream, handler);
        }
        error = result.Code();
        // Populate takes the finished root from the document's stack only when this is true.
        return !result.IsError();
    }
};

// Indexed by rapidjson::ParseErrorCode, so the order must follow that enum. Nesting that is too
// deep ends as code 16, the handler error.
const char* const kParseErrorMessages[] = {
    "No error.",
    "The document is empty.",
    "The document root must not follow by other values.",
    "Invalid value.",
    "Missing a name for object member.",
    "Missing a colon after a name of object member.",
    "Missing a comma or '}' after an object member.",
    "Missing a comma or ']' after an array element.",
    "Incorrect hex digit after \\u escape in string.",
    "The surrogate pair in string is invalid.",
    "Invalid escape character in string.",
    "Missing a closing quotation mark in string.",
    "Invalid encoding in string.",
    "Number too big to be stored in double.",
    "Miss fraction part in number.",
    "Miss exponent in number.",
    "Terminate parsing due to Handler error.",
    "Unspecific syntax error.",
};
}

rapidjson::ParseErrorCode ParseJSONText(JSONDocument& document, char* text, bool inSitu)
{
    document.SetNull();
    TextParse parse{text, inSitu};
    // Populate takes `parse` by reference, so the error it stores can be read afterwards.
    document.Populate(parse);
    if (parse.error != rapidjson::kParseErrorNone)
        document.SetNull();
    return parse.error;
}

const char* JSONParseErrorMessage(int code)
{
    // With 18 messages, codes 0 to 17 have a text; -1 and 18 get the fallback.
    const int count = (int)(sizeof(kParseErrorMessages) / sizeof(kParseErrorMessages[0]));
    if (code < 0 || code >= count)
        return "Unknown error.";
    return kParseErrorMessages[code];
}
