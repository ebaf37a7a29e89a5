/*
 * Turns the text of a touch script into a checked list of events, then feeds that list to a finger
 * tracker as frames go by. Load reads the file and hands its text to Parse, which runs ParseLine
 * on each line and then checks what one line can't show alone: frame order and which fingers are
 * down. Events reach the output only once the whole text has passed. ApplyFrame walks the list
 * with an index that only moves forward, so each event is applied once.
 */
#include "Host/Touch/TouchScript.h"

#include "Host/TextInput/TextInput.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace host
{
namespace
{
// Fingers are numbered by the script's author; the bound keeps a typo from naming finger 10^9.
const long long kMaxFinger = 1023;

// A reading position in one line. It holds a reference, so the line must outlive it, and `at`
// never passes the line's size.
struct Cursor
{
    const std::string& line;
    size_t at = 0;

    void SkipSpaces()
    {
        // The carriage return counts as a space because getline strips only the newline and Load
        // opens the file in binary: lines ending in CRLF would otherwise carry it into their last
        // word.
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
    }
    bool AtEnd()
    {
        SkipSpaces();
        return at >= line.size() || line[at] == '#';
    }
    std::string Word()
    {
        SkipSpaces();
        const size_t start = at;
        // A `#` ends a word even without a space before it: "10#x" gives "10" and the rest is a
        // comment. At the end of the line the word is empty, which the callers reject as a missing
        // field.
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r' && line[at] != '#')
            ++at;
        return line.substr(start, at - start);
    }
};

bool ParseWhole(const std::string& word, long long& out)
{
    // strtoll would take a sign, so it is refused here; "-0" and "+5" fail as well as "-5".
    if (word.empty() || word[0] == '-' || word[0] == '+')
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise fail a good number.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(word.c_str(), &end, 10);
    // The end pointer must reach the terminator: "12x" stops at the x and is refused. `out` may
    // have been written even when the result is false.
    return errno == 0 && end != word.c_str() && *end == '\0';
}

bool ParseCoordinate(const std::string& word, float& out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // strtod also accepts "nan" and "inf". The finite test is needed besides the bound because a
    // NaN compares false with 1e7 and would slip through. Negative coordinates are allowed.
    if (end == word.c_str() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e7)
        return false;
    out = (float)value;
    return true;
}

int PhaseFromName(const std::string& word)
{
    // The order must match TouchPhase, since the index found is stored as the phase: "ended" is at
    // 3, which is kTouchPhaseEnded.
    static const char* const kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (int i = 0; i < 5; ++i)
    {
        if (word == kNames[i])
            return i;
    }
    return -1;
}

// A quoted string from the cursor on, with \" and \\; false when unterminated.
bool ParseQuoted(Cursor& c, std::string& out, std::string& reason)
{
    c.SkipSpaces();
    if (c.at >= c.line.size() || c.line[c.at] != '"')
    {
        reason = "text needs a quoted string";
        return false;
    }
    ++c.at;
    out.clear();
    // Characters are taken raw here, so a `#` or a space inside the quotes is text. On success the
    // cursor stands just after the closing quote.
    while (c.at < c.line.size())
    {
        const char ch = c.line[c.at++];
        if (ch == '"')
            return true;
        if (ch == '\\')
        {
            // A backslash that is the last character of the line is reported as an unknown escape,
            // not as unterminated text.
            if (c.at >= c.line.size() || (c.line[c.at] != '"' && c.line[c.at] != '\\'))
            {
                reason = "unknown escape in text (only \\\" and \\\\)";
                return false;
            }
            out += c.line[c.at++];
            continue;
        }
        out += ch;
    }
    reason = "unterminated text";
    return false;
}

// One line into `event`; false with the reason. Blank and comment lines give kind -1 via `empty`.
bool ParseLine(const std::string& line, TouchScriptEvent& event, bool& empty, std::string& reason)
{
    Cursor c{line};
    empty = c.AtEnd();
    if (empty)
        return true;
    const std::string first = c.Word();
    long long frame = 0;
    // The first word picks the form: key and text lines name themselves and put the frame second,
    // while a touch line starts with the frame.
    if (first == "key" || first == "text")
    {
        event.kind = first == "key" ? TouchScriptEvent::kKey : TouchScriptEvent::kText;
        if (!ParseWhole(c.Word(), frame))
        {
            reason = "frame must be a whole number, 0 or more";
            return false;
        }
        if (event.kind == TouchScriptEvent::kKey)
        {
            // A name with a space ("left shift") is written in quotes.
            c.SkipSpaces();
            if (c.at < c.line.size() && c.line[c.at] == '"')
            {
                if (!ParseQuoted(c, event.name, reason))
                    return false;
            }
            else
            {
                event.name = c.Word();
            }
            if (event.name.empty())
            {
                reason = "key needs a name";
                return false;
            }
            const std::string state = c.Word();
            if (state != "down" && state != "up")
            {
                reason = "key state must be down or up";
                return false;
            }
            event.down = state == "down";
        }
        else
        {
            std::string text;
            if (!ParseQuoted(c, text, reason))
                return false;
            // Empty text is accepted, unlike an empty key name.
            event.name = KeepValidUTF8(text);
        }
    }
    else
    {
        event.kind = TouchScriptEvent::kTouch;
        if (!ParseWhole(first, frame))
        {
            reason = "expected a frame number, \"key\" or \"text\"";
            return false;
        }
        long long finger = 0;
        // The bound is checked on the long long, before the cast to int, so a huge number can't
        // wrap into a valid finger.
        if (!ParseWhole(c.Word(), finger) || finger > kMaxFinger)
        {
            reason = "finger must be a whole number from 0 to 1023";
            return false;
        }
        event.finger = (int)finger;
        event.phase = PhaseFromName(c.Word());
        if (event.phase < 0)
        {
            reason = "phase must be began, moved, stationary, ended or cancelled";
            return false;
        }
        // `||` runs left to right, so x is read before y. Stationary and cancelled lines need both
        // numbers too, although the player does not pass them on.
        if (!ParseCoordinate(c.Word(), event.point.x) || !ParseCoordinate(c.Word(), event.point.y))
        {
            reason = "x and y must be numbers";
            return false;
        }
    }
    if (!c.AtEnd())
    {
        reason = "unexpected text after the event";
        return false;
    }
    event.frame = frame;
    return true;
}
}

bool TouchScript::Parse(const std::string& text, const std::string& path, TouchScript& out, std::string& error)
{
    out.m_Events.clear();
    std::vector<TouchScriptEvent> events;
    // The fingers down after the lines read so far. A number is free again once its finger ended
    // or was cancelled; fingers still down at the end of the script are no error.
    std::set<int> down;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    long long lastFrame = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank lines are skipped, so error messages give the line's place in the
        // file.
        ++number;
        TouchScriptEvent event;
        bool empty = false;
        std::string reason;
        if (ParseLine(line, event, empty, reason))
        {
            if (empty)
                continue;
            // Equal frames pass, so several events can share one: 3, 3, 5 is fine, while 5 then 4
            // is an error.
            if (event.frame < lastFrame)
                reason = "frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame);
            else if (event.kind == TouchScriptEvent::kTouch)
            {
                const bool isDown = down.count(event.finger) != 0;
                if (event.phase == kTouchPhaseBegan && isDown)
                    reason = "finger " + std::to_string(event.finger) + " is already down";
                else if (event.phase != kTouchPhaseBegan && !isDown)
                    reason = "finger " + std::to_string(event.finger) + " is not down";
                else if (event.phase == kTouchPhaseBegan)
                    down.insert(event.finger);
                else if (event.phase == kTouchPhaseEnded || event.phase == kTouchPhaseCancelled)
                    down.erase(event.finger);
            }
        }
        // A non-empty reason is the failure flag for both ParseLine and the checks above.
        if (!reason.empty())
        {
            error = "touch script " + path + " line " + std::to_string(number) + ": " + reason;
            return false;
        }
        event.line = number;
        lastFrame = event.frame;
        events.push_back(std::move(event));
    }
    out.m_Events = std::move(events);
    return true;
}

bool TouchScript::Load(const std::string& path, TouchScript& out, std::string& error)
{
    out.m_Events.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "touch script " + path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file sets the fail bit on `text`, not on `file`, so it gets past this test and
    // gives a script without events.
    if (file.bad())
    {
        error = "touch script " + path + ": cannot be read";
        return false;
    }
    return Parse(text.str(), path, out, error);
}

void TouchScriptPlayer::ApplyFrame(long long frame, double timestamp)
{
    const std::vector<TouchScriptEvent>& events = m_Script.GetEvents();
    // Frames that were skipped are caught up: with events at frames 2 and 3, a call for 3 right
    // after one for 1 applies both, in script order.
    for (; m_Next < events.size() && events[m_Next].frame <= frame; ++m_Next)
    {
        const TouchScriptEvent& e = events[m_Next];
        switch (e.kind)
        {
            case TouchScriptEvent::kKey:
                if (m_OnKey)
                    m_OnKey(e.name, e.down);
                break;
            case TouchScriptEvent::kText:
                if (m_OnText)
                    m_OnText(e.name);
                break;
            case TouchScriptEvent::kTouch:
            {
                // Script points are the target view's; the tracker keeps window points.
                const Point origin = ViewOriginInWindow(m_Tracker.GetView());
                // With the view's origin at (10, 20), a script point (5, 5) becomes (15, 25). The
                // origin is looked up for each touch event, so a view that moves during the script
                // is followed.
                const Point at{e.point.x + origin.x, e.point.y + origin.y};
                const int64_t finger = e.finger;
                switch (e.phase)
                {
                    case kTouchPhaseBegan: m_Tracker.Began(finger, at, timestamp); break;
                    case kTouchPhaseMoved: m_Tracker.Moved(finger, at, timestamp); break;
                    case kTouchPhaseStationary: m_Tracker.Stationary(finger, timestamp); break;
                    case kTouchPhaseEnded: m_Tracker.Ended(finger, at, timestamp); break;
                    default: m_Tracker.Cancelled(finger, timestamp); break;
                }
                break;
            }
        }
    }
}
}
