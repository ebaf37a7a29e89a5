/*
 * Keeps header fields in a map ordered by ci_less and turns them into text and back. Set is the
 * checked way in and passes accepted pairs to SetUnvalidated; SetAllHeaders calls SetUnvalidated
 * directly for each line it parses, so parsed text does not go through those checks. The parser
 * moves one position forward through the block, with FindNameColon finding the next usable line.
 */
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"

#include <cctype>
#include <cstring>

#include "Runtime/WebRequest/Helpers/HttpHelper.h"

namespace
{
bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool IsSpace(char c)
{
    // std::isspace is undefined for negative values other than EOF, which a signed char from 0x80
    // up would give; hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsAllWhiteSpace(std::string_view text)
{
    for (char c : text)
        if (!IsSpace(c))
            return false;
    return true;
}

size_t SkipLineBreaks(std::string_view text, size_t position)
{
    while (position < text.size() && IsLineBreak(text[position]))
        ++position;
    return position;
}

size_t EndOfLine(std::string_view text, size_t position)
{
    while (position < text.size() && !IsLineBreak(text[position]))
        ++position;
    return position;
}

// The position of the colon of the next line that has one at or after lineStart (which is moved
// past the lines without a colon and past leading line breaks), or npos when none follows.
size_t FindNameColon(std::string_view text, size_t& lineStart)
{
    for (;;)
    {
        lineStart = SkipLineBreaks(text, lineStart);
        size_t lineEnd = EndOfLine(text, lineStart);
        size_t colon = text.substr(lineStart, lineEnd - lineStart).find(':');
        if (colon != std::string_view::npos)
            return lineStart + colon;
        if (lineEnd >= text.size())
            return std::string_view::npos;
        // This line has no colon. The search goes on from its line break, which the next round
        // skips.
        lineStart = lineEnd;
    }
}
}

const std::string* HeaderHelper::Get(std::string_view name) const
{
    // ci_less is transparent, so the lookup takes the string_view as it is, without building a
    // std::string.
    auto found = m_Headers.find(name);
    return found == m_Headers.end() ? nullptr : &found->second;
}

WebRequestErrorCode HeaderHelper::Set(std::string_view name, std::string_view value)
{
    // IsHeaderNameValid accepts an empty name, so emptiness is tested separately.
    if (name.empty() || !HttpHelper::IsHeaderNameValid(name))
        return kWebErrorHeaderNameContainsInvalidCharacters;
    if (!HttpHelper::IsHeaderValueValid(value, false))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    if (HttpHelper::IsSystemHeaderName(name))
        return kWebErrorCannotOverrideSystemHeaders;
    SetUnvalidated(name, value);
    return kWebErrorOK;
}

void HeaderHelper::Remove(std::string_view name)
{
    auto found = m_Headers.find(name);
    if (found != m_Headers.end())
        m_Headers.erase(found);
}

void HeaderHelper::SetUnvalidated(std::string_view name, std::string_view value)
{
    auto found = m_Headers.find(name);
    if (found != m_Headers.end())
        found->second.assign(value);
    else
        m_Headers.emplace(std::string(name), std::string(value));
}

std::string HeaderHelper::GetAllHeaders() const
{
    std::string text;
    for (const auto& [name, value] : m_Headers)
    {
        text.append(name);
        text.append(": ");
        text.append(value);
        text.append("\r\n");
    }
    return text;
}

void HeaderHelper::SetAllHeaders(const char* text)
{
    SetAllHeaders(text, text == nullptr ? 0 : std::strlen(text));
}

void HeaderHelper::SetAllHeaders(const char* text, size_t length)
{
    if (text == nullptr || length == 0)
        return;
    std::string_view block(text, length);
    if (IsAllWhiteSpace(block))
        return;
    size_t lineStart = 0;
    while (lineStart < block.size())
    {
        size_t colon = FindNameColon(block, lineStart);
        if (colon == std::string_view::npos)
            return;
        size_t valueStart = colon + 1;
        size_t lineEnd = EndOfLine(block, valueStart);
        // The bound at lineEnd matters because CR and LF count as white space too: without it the
        // empty value in "A:\r\nB: 2" would run on into the next line.
        while (valueStart < lineEnd && IsSpace(block[valueStart]))
            ++valueStart;
        SetUnvalidated(block.substr(lineStart, colon - lineStart), block.substr(valueStart, lineEnd - valueStart));
        // In "A: 1\r\nB: 2" the first value ends at 4 and the next line starts at 6.
        lineStart = SkipLineBreaks(block, lineEnd);
    }
}
