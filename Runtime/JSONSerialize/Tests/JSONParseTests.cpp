/*
 * Checks the parsing done when a JSONRead is constructed: the error code and its message, the
 * nesting limit, the kind of the root and what happens to the caller's buffer. Most tests go
 * through a helper that parses a private copy of a text, in place or copying, and hands back the
 * code.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/JSONSerialize/JSONParse.h"
#include "Runtime/JSONSerialize/Tests/JSONTestSupport.h"

namespace
{
// The reader gets a pointer without a length, so the copy must end in a NUL, and it must be
// writable because parsing in place rewrites it. Parsing is over once the constructor returns.
int ParseError(const std::string& text, bool inSitu = true)
{
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    JSONRead reader(copy.data(), kSerializeInMemoryCopy, kMemDefault, inSitu);
    return reader.GetParseError();
}

// The object counts as one level and the arrays as the rest: a depth of 3 gives {"a":[[]]}. The
// depth must be at least 2, since 1 would leave the member without a value.
std::string Nested(int depth)
{
    return "{\"a\":" + std::string((size_t)depth - 1, '[') + std::string((size_t)depth - 1, ']') + "}";
}

TEST(JSONParseTests, ErrorsHaveTheirTexts)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "The document is empty."},
        {"  \n\t ", "The document is empty."},
        {"{}{}", "The document root must not follow by other values."},
        {"{\"a\":x}", "Invalid value."},
        {"{1:2}", "Missing a name for object member."},
        {"{\"a\" 1}", "Missing a colon after a name of object member."},
        {"{\"a\":1", "Missing a comma or '}' after an object member."},
        {"[1 2]", "Missing a comma or ']' after an array element."},
        {"{\"a\":\"\\u12G4\"}", "Incorrect hex digit after \\u escape in string."},
        {"{\"a\":\"\\uD800x\"}", "The surrogate pair in string is invalid."},
        {"{\"a\":\"\\q\"}", "Invalid escape character in string."},
        {"{\"a\":\"abc", "Missing a closing quotation mark in string."},
        {"{\"a\":1e999}", "Number too big to be stored in double."},
        {"{\"a\":1.}", "Miss fraction part in number."},
        {"{\"a\":1e}", "Miss exponent in number."},
    };
    for (const Case& c : cases)
    {
        // Both ways of parsing must agree on the error. Each call makes its own copy, so the first
        // cannot disturb the second.
        EXPECT_STREQ(c.message, JSONParseErrorMessage(ParseError(c.text))) << c.text;
        EXPECT_STREQ(c.message, JSONParseErrorMessage(ParseError(c.text, false))) << c.text;
    }
    EXPECT_STREQ("Terminate parsing due to Handler error.", JSONParseErrorMessage(16));
    EXPECT_STREQ("Unspecific syntax error.", JSONParseErrorMessage(17));
    // Codes on either side of the known range fall back to one text instead of indexing outside a
    // table of messages.
    EXPECT_STREQ("Unknown error.", JSONParseErrorMessage(18));
    EXPECT_STREQ("Unknown error.", JSONParseErrorMessage(-1));
}

TEST(JSONParseTests, NestingIsBoundedWithoutUsingTheNativeStack)
{
    // The limit is inclusive: exactly kMaxJSONNesting levels parse, one more ends the parse.
    EXPECT_EQ(rapidjson::kParseErrorNone, ParseError(Nested(kMaxJSONNesting)));
    EXPECT_EQ(rapidjson::kParseErrorTermination, ParseError(Nested(kMaxJSONNesting + 1)));
    // Far deeper than any native stack could recurse: refused, and the half-built tree freed.
    EXPECT_EQ(rapidjson::kParseErrorTermination, ParseError(std::string(2000000, '[')));
    // The brackets balance here, so depth is the only ground for refusal, unlike the text above,
    // which also lacks its end.
    EXPECT_EQ(rapidjson::kParseErrorTermination, ParseError("{\"a\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}"));
}

TEST(JSONParseTests, TheRootKindIsKnownAfterParsing)
{
    // These are valid documents without an object at the root, so a caller has to ask for the root
    // kind as well as for the parse error.
    for (const char* text : {"[]", "3", "\"s\"", "true", "null"})
    {
        ReadJSON(text, [&](JSONRead& reader) {
            EXPECT_EQ(rapidjson::kParseErrorNone, reader.GetParseError()) << text;
            EXPECT_FALSE(reader.IsRootObject()) << text;
        });
    }
    ReadJSON(" {} ", [](JSONRead& reader) { EXPECT_TRUE(reader.IsRootObject()); });
}

TEST(JSONParseTests, CopyingParseLeavesTheTextAlone)
{
    // The escape takes two characters in the text and one when decoded, so decoding in place would
    // visibly alter the buffer.
    const std::string text = "{\"a\":\"x\\ty\"}";
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    std::string read;
    {
        // The reader is gone before the checks, so the string read must hold its own characters.
        JSONRead reader(copy.data(), kSerializeInMemoryCopy, kMemDefault, false);
        reader.Transfer(read, "a");
    }
    EXPECT_EQ("x\ty", read);
    EXPECT_EQ(text, std::string(copy.data()));
}
}
