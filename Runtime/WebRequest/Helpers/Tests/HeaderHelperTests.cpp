/*
 * Checks the header rules from the bottom up: the ci_less ordering, the checks behind
 * HeaderHelper::Set, the text blocks that GetAllHeaders writes and SetAllHeaders reads, copies of
 * a ResponseHelper, and the flattening in HttpHelper::HeaderLines. Most tests run a table of
 * cases, with SCOPED_TRACE naming the row that failed. Where a table fills a HeaderHelper, each
 * row gets a new one, so no row depends on an earlier one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/WebRequest/Helpers/CaseInsensitiveLess.h"
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/WebRequest/Helpers/ResponseHelper.h"

namespace
{
std::string Lower(std::string text)
{
    // std::tolower needs a value in the range of unsigned char, so each byte is cast before the
    // call.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Every other letter flipped, so neither spelling is all small or all capital.
std::string Alternating(std::string text)
{
    // The index counts hyphens as well as letters: "Host" becomes "HoSt" and "Keep-Alive" becomes
    // "KeEp-aLiVe".
    for (size_t i = 0; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        text[i] = static_cast<char>(i % 2 == 0 ? std::toupper(c) : std::tolower(c));
    }
    return text;
}
}

TEST(CaseInsensitiveLess, FoldsOnlyASCIILettersAndOrdersPrefixesFirst)
{
    ci_less less;
    struct Case
    {
        const char* a;
        const char* b;
        // Both directions are stated for each pair, because two names are equal to the map exactly
        // when neither is less than the other.
        bool aLess, bLess;
    };
    // In the row of two-byte names the first bytes match and 0x89 against 0xA9 decides. Folding
    // beyond ASCII could make those two names equal, and signed bytes would put "\x80" before "z".
    const Case cases[] = {
        {"content-type", "Content-Type", false, false},
        {"A", "b", true, false},
        {"a", "B", true, false},
        {"Host", "Hostname", true, false},
        {"", "a", true, false},
        {"[", "A", true, false},    // 0x5B against 'a' (0x61): capitals fold before comparing
        {"[", "a", true, false},
        {"\xC3\x89", "\xC3\xA9", true, false},  // no folding beyond ASCII
        {"z", "\x80", true, false},  // bytes compare unsigned
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.a) + " | " + entry.b);
        EXPECT_EQ(less(entry.a, entry.b), entry.aLess);
        EXPECT_EQ(less(entry.b, entry.a), entry.bLess);
    }
}

TEST(HeaderHelper, NamesAreFoundInAnyCaseAndKeepTheirFirstSpelling)
{
    HeaderHelper headers;
    ASSERT_EQ(headers.Set("content-type", "text/plain"), kWebErrorOK);
    const std::string* value = headers.Get("Content-Type");
    // An ASSERT rather than an EXPECT, since the next line follows the pointer.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, "text/plain");

    // This call finds the entry under its other spelling and replaces only the value, so the size
    // stays 1 and the key stays in small letters.
    ASSERT_EQ(headers.Set("CONTENT-TYPE", "application/json"), kWebErrorOK);
    ASSERT_EQ(headers.Size(), 1u);
    EXPECT_EQ(headers.GetMap().begin()->first, "content-type");
    EXPECT_EQ(*headers.Get("content-type"), "application/json");
    EXPECT_EQ(headers.Get("Content-Length"), nullptr);
}

TEST(HeaderHelper, RefusesEverySystemHeaderInAnyCase)
{
    // This must hold before the loop below, which uses the count to index the expected list of 20
    // names.
    ASSERT_EQ(HttpHelper::kInvalidHeaderNameCount, 20);
    const std::vector<std::string> expected = {
        "Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers", "Access-Control-Request-Method",
        "Connection", "Content-Length", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer",
        "TE", "Trailer", "Transfer-Encoding", "Upgrade", "User-Agent", "Via", "X-Derud-Version",
    };
    // Names are compared position by position, so a change in the order of the table fails here as
    // well as a changed name.
    for (int i = 0; i < HttpHelper::kInvalidHeaderNameCount; ++i)
        EXPECT_EQ(HttpHelper::kInvalidHeaderNames[i], expected[i]);

    for (const std::string& name : expected)
        for (const std::string& spelling : {name, Lower(name), Upper(name), Alternating(name)})
        {
            SCOPED_TRACE(spelling);
            // A new helper for each spelling, so a size of 0 shows that the refused call stored
            // nothing.
            HeaderHelper headers;
            EXPECT_EQ(headers.Set(spelling, "value"), kWebErrorCannotOverrideSystemHeaders);
            EXPECT_EQ(headers.Size(), 0u);
        }
    // Names that only start like a system header are the script's own.
    HeaderHelper headers;
    // The system check compares whole names: "Host" is less than "Hosts", so the two are not equal
    // and the name is allowed.
    EXPECT_EQ(headers.Set("Hosts", "x"), kWebErrorOK);
    EXPECT_EQ(headers.Set("X-Derud-Versions", "x"), kWebErrorOK);
    EXPECT_EQ(headers.Set("Date-Taken", "x"), kWebErrorOK);
}

TEST(HeaderHelper, SetChecksTheNameThenTheValueThenTheSystemNames)
{
    struct Case
    {
        // std::string rather than const char*, because some values hold a NUL byte:
        // std::string("a\0b", 3) keeps all three bytes, where a plain literal would end after the
        // "a".
        std::string name;
        std::string value;
        WebRequestErrorCode expected;
    };
    // A hex escape takes in every hex digit that follows it, so a new row must not put a letter
    // from A to F or a digit right behind one: "\x01Name" is fine, "\x01Bad" is not. In the folded
    // rows the CR must be followed by LF and then a space or tab: "a\r\n b" has the space at index
    // 3 and passes, while "a\r\n" ends before that index and fails.
    const Case cases[] = {
        // Names
        {"", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X:Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X-N\xC3\xA4me", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X\x80", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X\tName", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X\x7FName", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X\x01Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X(Name)", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X\"Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X/Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X=Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X{Name}", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X\\Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X-Name!#$%&'*+.^_`|~", "v", kWebErrorOK},
        // A bad name is reported before a bad value, a bad value before a system name.
        {"Bad Name", "bad\tvalue", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Host", "bad\tvalue", kWebErrorHeaderValueContainsInvalidCharacters},
        // Values
        {"X-V", "a\tb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a (comment)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a )", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "\"unclosed", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a\r\nb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a\r\n", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a\r", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a\nb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a\\b", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "caf\xC3\xA9", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "a\x7F", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", std::string("a\0b", 3), kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "", kWebErrorOK},
        {"X-V", "\"(in quotes)\"", kWebErrorOK},
        {"X-V", "a\r\n b", kWebErrorOK},
        {"X-V", "a\r\n\tb", kWebErrorOK},
        {"X-V", "\"a \\\" b\"", kWebErrorOK},  // an escaped quote stays inside the quotes
        {"X-V", "\"a\\\tb\"", kWebErrorOK},    // a tab, a space or a visible byte may be escaped
        {"X-V", "\"a\\ b\"", kWebErrorOK},
        // An escaped control byte would go out raw: a line feed there starts a header of its own.
        {"X-V", "\"a\\\nEvil: 1\"", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "\"a\\\rb\"", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", std::string("\"a\\\0b\"", 6), kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "\"a\\\x7F\"", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "\"a\\\xC3\xA9\"", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "\"a\\", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-V", "text/html; charset=utf-8", kWebErrorOK},
    };
    for (const Case& entry : cases)
    {
        // PrintToString writes control bytes as escapes, so the trace of a failing row shows which
        // byte it held.
        SCOPED_TRACE(testing::PrintToString(entry.name) + " : " + testing::PrintToString(entry.value));
        HeaderHelper headers;
        EXPECT_EQ(headers.Set(entry.name, entry.value), entry.expected);
        EXPECT_EQ(headers.Size(), entry.expected == kWebErrorOK ? 1u : 0u);
    }
}

TEST(HttpHelper, ValueCommentsBalanceWhenAllowed)
{
    struct Case
    {
        const char* value;
        bool valid;
    };
    // The depth must never fall below 0 and must end at 0. The nested row goes up to 2 and back;
    // "a (open" ends at 1; "a )(" has as many opening as closing marks but fails at the first one,
    // where the depth is still 0. In the last row the opening mark is inside quotes and does not
    // count, so the closing one has no partner.
    const Case cases[] = {
        {"a (comment)", true},
        {"a (nested (comment))", true},
        {"a (open", false},
        {"a )(", false},
        {"\"(\" )", false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.value);
        EXPECT_EQ(HttpHelper::IsHeaderValueValid(entry.value, true), entry.valid);
    }
    // An empty name passes this check since it has no bad byte; HeaderHelper::Set refuses it by a
    // test of its own.
    EXPECT_TRUE(HttpHelper::IsHeaderNameValid(""));
}

TEST(HeaderHelper, GetAllHeadersListsEntriesInNameOrder)
{
    HeaderHelper headers;
    // Stored in reverse, so the text below shows the order of the map and not that of the calls.
    headers.SetUnvalidated("b", "2");
    headers.SetUnvalidated("A", "1");
    EXPECT_EQ(headers.GetAllHeaders(), "A: 1\r\nb: 2\r\n");
    EXPECT_EQ(HeaderHelper().GetAllHeaders(), "");
}

TEST(HeaderHelper, SetAllHeadersReadsTheShellsBlock)
{
    HeaderHelper headers;
    // Lines here end in LF alone. The blanks after "X-Empty:" are skipped up to the line's end, so
    // the header is stored with an empty value instead of being dropped.
    headers.SetAllHeaders("Status: HTTP/1.1 200 OK\nContent-Type: text/plain\nX-Empty:    \n");
    ASSERT_EQ(headers.Size(), 3u);
    EXPECT_EQ(*headers.Get("Status"), "HTTP/1.1 200 OK");
    EXPECT_EQ(*headers.Get("content-type"), "text/plain");
    ASSERT_NE(headers.Get("X-Empty"), nullptr);
    EXPECT_EQ(*headers.Get("X-Empty"), "");
}

TEST(HeaderHelper, SetAllHeadersCases)
{
    typedef std::vector<std::pair<std::string, std::string>> Entries;
    struct Case
    {
        std::string text;
        Entries expected;  // in map order
    };
    // A lone CR, a lone LF and the pair each end a line, and runs of them count as one break, so
    // blank lines add no entry. White space is dropped only in front of a value: "A: trailing  "
    // keeps its two last blanks.
    const Case cases[] = {
        {"", {}},
        {" \r\n\t \n", {}},
        {"no colon here", {}},
        {"no colon\r\nName: v", {{"Name", "v"}}},
        {"\r\n\r\nName: v\r\n\r\n", {{"Name", "v"}}},
        {"A: 1\r\nB: 2", {{"A", "1"}, {"B", "2"}}},
        {"A: 1\rB: 2\nC: 3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"A:1", {{"A", "1"}}},
        {"A: trailing  ", {{"A", "trailing  "}}},
        {" A : v", {{" A ", "v"}}},  // the name is untrimmed
        {"A: x: y", {{"A", "x: y"}}},  // the first colon ends the name
        {"A: 1\r\na: 2", {{"A", "2"}}},  // a later equal name replaces the value
        {"A:", {{"A", ""}}},
        {"A:\r\nB: 2", {{"A", ""}, {"B", "2"}}},
        {"junk\r\nmore junk\r\n", {}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(testing::PrintToString(entry.text));
        HeaderHelper headers;
        headers.SetAllHeaders(entry.text.c_str());
        // The map is copied into a vector of pairs, so the comparison covers the order and the
        // spelling of the names as well as the values.
        Entries actual(headers.GetMap().begin(), headers.GetMap().end());
        EXPECT_EQ(actual, entry.expected);
    }
}

TEST(HeaderHelper, SetAllHeadersWithALengthReadsNoFurther)
{
    const char text[] = "A: 1\r\nB: 2";
    HeaderHelper headers;
    // The view ends right after the second colon, so B is stored with an empty value although " 2"
    // follows in memory.
    headers.SetAllHeaders(text, 8);  // "A: 1\r\nB:"
    ASSERT_EQ(headers.Size(), 2u);
    EXPECT_EQ(*headers.Get("A"), "1");
    EXPECT_EQ(*headers.Get("B"), "");

    HeaderHelper none;
    none.SetAllHeaders(text, 0);
    // A null pointer goes to the overload without a length, which passes on 0 instead of calling
    // strlen on it.
    none.SetAllHeaders(nullptr);
    EXPECT_EQ(none.Size(), 0u);
}

TEST(ResponseHelper, CopiesOwnTheirStatusAndHeaders)
{
    ResponseHelper response;
    response.SetUrl("http://localhost/a");
    response.GetStatus().SetStatusCode(301);
    response.GetHeaders().SetUnvalidated("Location", "/b");
    response.GetHeaders().SetUnvalidated("content-type", "text/plain");

    // The original changes after the copy is made. Had the copy taken over the original's pointers
    // instead of pointing to its own members, it would now report 200 and "/c".
    ResponseHelper copy(response);
    response.GetStatus().SetStatusCode(200);
    response.GetHeaders().SetUnvalidated("Location", "/c");
    EXPECT_EQ(copy.GetUrl(), "http://localhost/a");
    EXPECT_EQ(copy.GetStatus().GetStatusCode(), 301);
    EXPECT_EQ(*copy.GetHeaders().Get("location"), "/b");

    // The list starts with an entry to show that GetHeaderKeys appends. "content-type" comes
    // before "Location" because case is ignored; by plain byte value the capital "L" would come
    // first.
    std::vector<std::string> keys = {"first"};
    copy.GetHeaderKeys(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"first", "content-type", "Location"}));

    // Assignment copies the values and leaves the pointers of the target alone, so the 404 set on
    // the source afterwards does not reach it.
    ResponseHelper assigned;
    assigned = copy;
    copy.GetStatus().SetStatusCode(404);
    EXPECT_EQ(assigned.GetStatus().GetStatusCode(), 301);
    EXPECT_EQ(assigned.GetHeaders().Size(), 2u);

    ResponseHelper fresh;
    EXPECT_EQ(fresh.GetStatus().GetStatusCode(), 0);
    EXPECT_EQ(fresh.GetHeaders().Size(), 0u);
    EXPECT_EQ(fresh.GetUrl(), "");
}

// Pairs flattened into lines are read back at every line feed: a pair whose value holds a line
// break, or whose name is no header name, is left out so it cannot become a header of its own.
TEST(HttpHelper, HeaderLinesLeaveOutPairsThatAreNoHeader)
{
    // Declared ahead of the HeaderLines call, so that it is in place when the refusals are logged.
    ScopedLogCapture capture;
    // Two of the nine pairs are good and seven are refused. "X-Comment" passes because HeaderLines
    // allows comments, which Set does not. "X-Folded" is refused although IsHeaderValueValid
    // accepts folded lines, since HeaderLines turns down any CR or LF. "Evil:" fails because a
    // colon is a separator.
    const std::map<std::string, std::string> fields = {
        {"Accept", "*/*"},
        {"X-Comment", "agent (test)"},
        {"X-CRLF", "1\r\nEvil: 1"},
        {"X-LF", "1\nEvil: 2"},
        {"X-Folded", "1\r\n Evil: 3"},
        {"X-Tab", "a\tb"},
        {"Bad Name", "1"},
        {"", "empty name"},
        {"Evil:", "4"},
    };
    const std::string text = HttpHelper::HeaderLines(fields);
    EXPECT_EQ(text, "Accept: */*\r\nX-Comment: agent (test)\r\n");
    EXPECT_EQ(text.find("Evil"), std::string::npos);
    // One line for each refused pair: a pair is left out with an error, and the others are still
    // written.
    EXPECT_EQ(capture.Lines().size(), 7u);
}
