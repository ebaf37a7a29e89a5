#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// Keeps a script object in place while native code holds an address inside it: a pinned GC
// handle, freed when the pin is released, replaced or destroyed. Copies pin the object again.
// Main thread.
class ScriptObjectPin
{
public:
    ScriptObjectPin() = default;
    explicit ScriptObjectPin(ScriptingObject* object) { Pin(object); }
    ScriptObjectPin(const ScriptObjectPin& other) { Pin(other.Target()); }
    ScriptObjectPin& operator=(const ScriptObjectPin& other)
    {
        if (this != &other)
        {
            ScriptingObject* target = other.Target();
            Release();
            Pin(target);
        }
        return *this;
    }
    ~ScriptObjectPin() { Release(); }

    void Pin(ScriptingObject* object);
    void Release();
    ScriptingObject* Target() const;
    bool IsPinned() const { return m_Handle != 0; }

private:
    ScriptingGCHandle m_Handle = 0;
};
