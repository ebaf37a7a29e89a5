#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Scripting/ScriptingHandles.h"

// The argument block of a call into script code: at most 10 arguments, zeroed on construction.
// Plain values are stored in 8-byte slots and passed by their slot's address; strings, objects,
// arrays and structs are passed by the pointer itself (a struct by reference: it must stay valid
// until the call returns).
//
// The block is a short-lived stack value of one thread. The script objects it refers to are
// kept alive and in place by that thread's stack while the block lives, so it must never be
// stored in the heap or used by another thread.
//
// An eleventh Add is refused: it logs an error once, adds nothing and marks the block
// overflowed; an overflowed block is never invoked (ScriptingInvocation refuses it), because
// calling with a dropped argument would hand the method a wrong parameter list.
class ScriptingArguments
{
public:
    enum
    {
        kMaxArgs = 10
    };

    enum ArgType
    {
        ARGTYPE_BOOLEAN = 0,
        ARGTYPE_INT = 1,
        ARGTYPE_FLOAT = 2,
        ARGTYPE_STRING = 3,
        ARGTYPE_OBJECT = 4,
        ARGTYPE_STRUCT = 5,
        ARGTYPE_ARRAY = 6,
        ARGTYPE_ENUM = 7,
        ARGTYPE_INT64 = 8,
        ARGTYPE_INTPTR = 9,
    };

    ScriptingArguments();
    // Copies re-point the value entries at their own slots (an entry never points into another
    // block).
    ScriptingArguments(const ScriptingArguments& other);
    ScriptingArguments& operator=(const ScriptingArguments& other);

    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    // A new script string from the UTF-8 text (needs the runtime).
    void AddString(const char* utf8);
    // Up to the string's first NUL, as the C-string form.
    void AddString(const std::string& utf8);
    void AddObject(ScriptingObject* object);
    void AddStruct(void* pointerToValue);
    void AddArray(ScriptingArray* array);
    void AddEnum(int value);
    void AddInt64(long long value);
    void AddIntPtr(void* value);

    int GetCount() const { return m_Count; }
    bool HasOverflowed() const { return m_Overflowed; }
    ArgType GetType(int index) const { return (ArgType)m_ArgTypes[index]; }
    // The 8 bytes of value slot `index` (tests and the invocation's diagnostics).
    const void* GetValueSlot(int index) const { return &m_Values[index]; }

    // The pointer entries as the runtime takes them.
    void** InArgs() { return m_Arguments; }

    // Drops arguments from the end while there are more than the method takes; never adds.
    void AdjustArgumentsToMatchMethod(ScriptingMethod method);
    // The method's parameter count equals the number of arguments (and none was refused).
    bool CheckArgumentsAgainstMethod(ScriptingMethod method) const;

private:
    static bool IsPassedBySlot(int type);
    // Claims the next index, or -1 (and the overflow report) when the block is full.
    int NextIndex(ArgType type);

    uint64_t m_Values[kMaxArgs];
    void* m_Arguments[kMaxArgs];
    int32_t m_ArgTypes[kMaxArgs];
    int32_t m_Count;
    bool m_Overflowed;
};
