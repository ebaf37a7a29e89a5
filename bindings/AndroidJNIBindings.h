#pragma once

#include <cstddef>

// The Android native-interface bridge (AndroidJNI, AndroidJNIHelper) has no function on this
// platform: every body is a stub that ignores its arguments and answers zero, null or false.
// The table lists each registered name with the stub behind it, so tests can call them all.
struct AndroidJNIStub
{
    enum Result
    {
        kNothing,   // void
        kWord,      // integers, booleans, characters, pointers and references: 0
        kFloat,     // 0.0f
        kDouble,    // 0.0
    };
    const char* name;   // "VuzerAroved.AndroidJNI::GetVersion"
    Result result;
    const void* function;
};

const AndroidJNIStub* GetAndroidJNIStubs(size_t& count);
