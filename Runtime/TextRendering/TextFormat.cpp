/*
 * Turns the markup in a string into a list of format changes, and keeps the stack of formats that
 * those changes build up. GetFormatString scans for a "<", lets GetTag recognise the name, and
 * reads the value with GetParameter or, for a quad, ParseImageParameters. These helpers share one
 * position that moves forward through the text, so each leaves it where the next expects it. The
 * finished list is checked for nesting as a whole before the caller may keep it, and FormatStack
 * then replays it one change at a time.
 */
#include "Runtime/TextRendering/TextFormat.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Math/ColorUtility.h"

namespace TextRenderingPrivate
{
namespace
{
// Tag names in the order they are tried, and the flag each sets (0: an image parameter only).
struct TagName
{
    const char* name;
    int flag;
};
// The kTag constants below are indices into this table, so inserting or reordering an entry means
// renumbering them.
constexpr TagName kFormattingTagStrings[] = {
    {"b", kFormatBold},       {"i", kFormatItalic},        {"color", kFormatColor}, {"size", kFormatSize},
    {"material", kFormatMaterial}, {"quad", kFormatImage}, {"x", 0},                {"y", 0},
    {"width", 0},             {"height", 0},
};
constexpr int kTagQuad = 5;
constexpr int kTagX = 6, kTagY = 7, kTagWidth = 8, kTagHeight = 9;
constexpr int kTagColor = 2, kTagSize = 3, kTagMaterial = 4;

// The name matches at pos when every letter equals the low byte of the code unit there, A to Z
// folded to lower case. A name running past the end does not match.
bool NameMatches(const UTF16String& text, int pos, const char* name)
{
    for (int i = 0; name[i] != 0; ++i)
    {
        if (pos + i >= text.length)
            return false;
        unsigned char c = (unsigned char)(text[pos + i] & 0xFF);
        if (c >= 'A' && c <= 'Z')
            c = (unsigned char)(c + ('a' - 'A'));
        if (c != (unsigned char)name[i])
            return false;
    }
    return true;
}

int NameLength(int tag)
{
    return (int)std::char_traits<char>::length(kFormattingTagStrings[tag].name);
}

// On success pos moves to the character right after the name and the table index is returned; on
// failure pos stays put and the result is -1. For a bold tag at index 0 the name is at 1, so pos
// becomes 2.
int GetTag(const UTF16String& text, int& pos, bool& closing)
{
    if (pos >= text.length || text[pos] != '<' || pos + 1 >= text.length)
        return -1;
    closing = text[pos + 1] == '/';
    const int nameStart = pos + (closing ? 2 : 1);
    for (int tag = 0; tag < (int)(sizeof(kFormattingTagStrings) / sizeof(kFormattingTagStrings[0])); ++tag)
    {
        if (!NameMatches(text, nameStart, kFormattingTagStrings[tag].name))
            continue;
        const int after = nameStart + NameLength(tag);
        if (after >= text.length)
            continue;
        const UTF16 next = text[after];
        // The character after the name settles the match, so a short name does not swallow a
        // longer word: "bold" begins with "b", but the "o" that follows rejects it. Only an
        // opening tag may carry "=", and only quad may be followed by a space.
        if ((next == '=' && !closing) || next == '>' || (tag == kTagQuad && next == ' '))
        {
            pos = after;
            return tag;
        }
    }
    return -1;
}

int GetImageTag(const UTF16String& text, int& pos)
{
    for (int tag = 0; tag < (int)(sizeof(kFormattingTagStrings) / sizeof(kFormattingTagStrings[0])); ++tag)
    {
        if (!NameMatches(text, pos, kFormattingTagStrings[tag].name))
            continue;
        const int after = pos + NameLength(tag);
        // Inside a quad a name counts only with "=" directly after it. pos is left on that "=",
        // which is where GetParameter starts.
        if (after < text.length && text[after] == '=')
        {
            pos = after;
            return tag;
        }
    }
    return -1;
}

std::string GetParameter(const UTF16String& text, int& pos, bool stopAtSpace)
{
    std::string value;
    // Without "=" the value is empty and pos does not move, so a tag that has no value still ends
    // at its ">".
    if (pos >= text.length || text[pos] != '=')
        return value;
    ++pos;
    // Quad parameters are separated by spaces, so there a space ends the value; in a plain tag the
    // value runs on to ">". The terminator is not consumed, because the callers look for it.
    while (pos < text.length && text[pos] != '>' && !(stopAtSpace && text[pos] == ' '))
    {
        value.push_back((char)(text[pos] & 0xFF));
        ++pos;
    }
    // One matching pair of quotes is removed when something stands between them: 'red' in quotes
    // is five characters and becomes three. Two quotes alone are kept as they are.
    if (value.size() >= 3 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// The leading decimal integer, 0 when none; values beyond int are held at its ends (a stored
// "size=99999999999" must not overflow).
int StringToInt(const std::string& value)
{
    const long long parsed = std::strtoll(value.c_str(), nullptr, 10);
    if (parsed > INT_MAX)
        return INT_MAX;
    if (parsed < INT_MIN)
        return INT_MIN;
    return (int)parsed;
}

ColorRGBA32 ParseColor(const std::string& value)
{
    ColorRGBA32 color;
    TryParseHtmlColor(value.c_str(), color);   // white when it does not parse
    return color;
}

// "%f" of the C library; the field keeps its value when nothing parses.
void ParseFloat(const std::string& value, float& field)
{
    float parsed = 0.0f;
    if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
        field = parsed;
}

void ParseImageParameters(const UTF16String& text, int& pos, TextFormatChange& change)
{
    // Every pass moves pos forward, by one character when no name matches and otherwise at least
    // to the "=", so the loop ends even on nonsense. It stops on ">" without consuming it.
    while (pos < text.length && text[pos] != '>')
    {
        const int tag = GetImageTag(text, pos);
        switch (tag)
        {
        case kTagColor:
            change.flags |= kFormatColor;
            change.color = ParseColor(GetParameter(text, pos, true));
            break;
        case kTagSize:
            change.flags |= kFormatSize;
            change.size = StringToInt(GetParameter(text, pos, true));
            break;
        case kTagMaterial:
            change.flags |= kFormatMaterial;
            change.material = StringToInt(GetParameter(text, pos, true));
            break;
        case kTagX: ParseFloat(GetParameter(text, pos, true), change.imageX); break;
        case kTagY: ParseFloat(GetParameter(text, pos, true), change.imageY); break;
        case kTagWidth: ParseFloat(GetParameter(text, pos, true), change.imageWidth); break;
        case kTagHeight: ParseFloat(GetParameter(text, pos, true), change.imageHeight); break;
        case -1: ++pos; break;
        default: break;   // "b", "i", "quad" followed by "=": the scan goes on after the "="
        }
    }
}

// Each closing change must carry the same flags as the latest one still open, and none may be left
// open. Bold, italic, close bold fails: the close has flag 1, but the top of the stack is 2.
bool ValidateFormat(const std::vector<TextFormatChange>& changes)
{
    std::vector<int> open;
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty())
            return false;
        const int top = open.back();
        open.pop_back();
        if (top != (change.flags & ~kFormatClosing))
            return false;
    }
    return open.empty();
}
}

FormatStack::FormatStack(ColorRGBA32 color, int size, int style)
{
    TextFormat base;
    base.color = color;
    base.size = size;
    base.style = style;
    // This base entry is never popped, which is what lets Top read the back of the stack without a
    // check.
    m_Stack.push_back(base);
}

void FormatStack::PushFormat(const TextFormatChange& change)
{
    if (change.flags & kFormatClosing)
    {
        // A well-nested list never pops the base entry; an ill-nested one handed in directly
        // must not empty the stack either.
        if (m_Stack.size() > 1)
            m_Stack.pop_back();
        return;
    }
    // Starts from a copy of the current format, so a size tag inside a bold one stays bold, and
    // popping brings back the former values without any undo step.
    TextFormat format = m_Stack.back();
    if (change.flags & kFormatBold)
        format.style |= 1;
    if (change.flags & kFormatItalic)
        format.style |= 2;
    if (change.flags & kFormatColor)
        format.color = change.color;
    if (change.flags & kFormatSize)
        format.size = change.size;
    if (change.flags & kFormatMaterial)
        format.material = change.material;
    m_Stack.push_back(format);
}

void GetFormatString(const UTF16String& text, std::vector<TextFormatChange>& changes)
{
    // Remembers where this text's changes begin, so that a rejected string removes its own entries
    // and leaves those the caller already had.
    const size_t first = changes.size();
    for (int pos = 0; pos < text.length; ++pos)
    {
        bool closing = false;
        const int start = pos;
        const int tag = GetTag(text, pos, closing);
        if (tag < 0)
            continue;
        TextFormatChange change;
        change.start = start;
        const int flag = kFormattingTagStrings[tag].flag;
        if (closing)
            change.flags = kFormatClosing + flag;
        else
        {
            // A quad parameter name used as a tag has flag 0 and becomes a bare closing change.
            // That can match no open tag, so ValidateFormat then rejects the string.
            change.flags = flag != 0 ? flag : kFormatClosing;
            switch (tag)
            {
            case kTagColor: change.color = ParseColor(GetParameter(text, pos, false)); break;
            case kTagSize: change.size = StringToInt(GetParameter(text, pos, false)); break;
            case kTagMaterial: change.material = StringToInt(GetParameter(text, pos, false)); break;
            case kTagQuad: ParseImageParameters(text, pos, change); break;
            default: break;
            }
        }
        // pos is on the ">" here, so a bold tag from 0 to 2 has length 3. When the text ends
        // inside the tag, pos equals the text length and the count goes one past the last
        // character; users of length have to clamp it.
        change.length = pos - start + 1;
        changes.push_back(change);
        if (tag == kTagQuad)
        {
            // A quad has no closing tag, so its close is added at once. It copies the flags, since
            // ValidateFormat compares them exactly, and has length 0, so the layout skips no
            // characters for it.
            TextFormatChange close = change;
            close.flags |= kFormatClosing;
            close.length = 0;
            changes.push_back(close);
        }
    }
    std::vector<TextFormatChange> mine(changes.begin() + (std::ptrdiff_t)first, changes.end());
    if (!ValidateFormat(mine))
        changes.resize(first);
}
}
