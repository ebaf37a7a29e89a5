#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Containers/STLAllocator.h"

// One message already logged by LogRepeatingStringWithFlags. Ordered by instance id, then mode,
// then the text's bytes (on equal prefixes the shorter text first).
struct RepeatingLogMessage
{
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemUtility>> Text;

    Text text;
    int32_t mode;
    int32_t instanceID;

    bool operator<(const RepeatingLogMessage& other) const
    {
        if (instanceID != other.instanceID)
            return instanceID < other.instanceID;
        if (mode != other.mode)
            return mode < other.mode;
        return text.compare(other.text) < 0;
    }
};

typedef std::set<RepeatingLogMessage, std::less<RepeatingLogMessage>, stl_allocator<RepeatingLogMessage, kMemUtility>> RepeatingLogMessageSet;

// Number of distinct messages remembered (0 before run-time initialisation); for tests.
size_t GetRepeatingLogMessageCount();
