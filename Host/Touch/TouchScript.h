#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Host/Touch/FingerTracker.h"

// The headless touch script (`-touch-script PATH`): one event per line,
//   <frame> <finger> <began|moved|stationary|ended|cancelled> <x> <y>
//   key <frame> <name> <down|up>     (a name with a space in double quotes: "left shift")
//   text <frame> "<utf-8>"
// with x, y in view points from the top left, frames non-decreasing, `#` starting a comment and
// blank lines ignored. Text takes the escapes \" and \\; bytes that are not UTF-8 are dropped.
// A script is checked whole before the first frame: a finger that begins while down, or moves,
// rests or ends while up, is an error like a malformed line.
namespace host
{
struct TouchScriptEvent
{
    enum Kind
    {
        kTouch,
        kKey,
        kText,
    };
    Kind kind = kTouch;
    long long frame = 0;
    int line = 0;
    // kTouch
    int finger = 0;
    int phase = kTouchPhaseBegan;
    Point point;
    // kKey: the key's name as the engine names keys ("a", "space", "return"); kText: the text.
    std::string name;
    bool down = false;
};

class TouchScript
{
public:
    // False with "touch script <path> line <n>: <reason>" (or "touch script <path>: <reason>"
    // for an unreadable file) in `error`; `out` is then left empty.
    static bool Load(const std::string& path, TouchScript& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& path, TouchScript& out, std::string& error);

    const std::vector<TouchScriptEvent>& GetEvents() const { return m_Events; }

private:
    std::vector<TouchScriptEvent> m_Events;
};

// Plays a script into a finger tracker, frame by frame. Key and text lines go to the handlers
// (none: dropped). Main thread only.
class TouchScriptPlayer
{
public:
    typedef std::function<void(const std::string& name, bool down)> KeyHandler;
    typedef std::function<void(const std::string& text)> TextHandler;

    TouchScriptPlayer(TouchScript script, FingerTracker& tracker) : m_Script(std::move(script)), m_Tracker(tracker) {}
    void SetKeyHandler(KeyHandler handler) { m_OnKey = std::move(handler); }
    void SetTextHandler(TextHandler handler) { m_OnText = std::move(handler); }

    // Applies, in order, every event not applied yet whose frame is at most `frame`; each touch
    // event gets `timestamp`. Called before frame `frame` runs (frames count from 0).
    void ApplyFrame(long long frame, double timestamp);
    bool IsFinished() const { return m_Next >= m_Script.GetEvents().size(); }

private:
    TouchScript m_Script;
    FingerTracker& m_Tracker;
    KeyHandler m_OnKey;
    TextHandler m_OnText;
    size_t m_Next = 0;
};
}
