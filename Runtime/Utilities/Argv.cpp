/*
 * Keeps the command line as a pointer and a count, and answers option queries by scanning it from
 * the start on each call. HasARGV and both value getters go through FindOption, so the first
 * occurrence of a repeated option decides. Before SetupArgv has run the count is 0, so lookups
 * find nothing and the flags read false.
 */
#include "Runtime/Utilities/Argv.h"

#include <cstring>

#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Utilities/Word.h"

namespace
{
int s_Argc = 0;
const char* const* s_Argv = nullptr;
bool s_IsBatchmode = false;
bool s_IsAutomated = false;
bool s_IsRunningNativeTests = false;

// A null entry never matches. Exactly one dash is skipped, so "-BatchMode" matches "batchmode"
// while "--batchmode" does not.
bool ArgumentMatches(const char* argument, const std::string& name)
{
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name.c_str()) == 0;
}

// Index of the first argument matching the option, or -1.
int FindOption(const std::string& name)
{
    for (int i = 0; i < s_Argc; ++i)
    {
        if (ArgumentMatches(s_Argv[i], name))
            return i;
    }
    return -1;
}

// Only the exact values "None", "ScriptOnly" and "Full" change the setting.
void ApplyStackTraceLogType()
{
    const std::string value = GetFirstValueForARGV("stackTraceLogType");
    StackTraceLogType type;
    if (StackTraceLogTypeFromString(value.c_str(), type))
        SetStackTraceLogType(type);
}
}

void SetupArgv(int argc, const char* const* argv)
{
    // A null argv or a non-positive argc is stored as 0 and null together, so loops bounded by
    // s_Argc never index a null array.
    s_Argc = (argv != nullptr && argc > 0) ? argc : 0;
    s_Argv = s_Argc > 0 ? argv : nullptr;
    // HasARGV reads the two fields stored above, so they must be set before the flags are
    // computed.
    s_IsBatchmode = HasARGV("batchmode");
    s_IsAutomated = HasARGV("automated");
    s_IsRunningNativeTests = HasARGV("runNativeTests");
    if (HasARGV("stackTraceLogType"))
        ApplyStackTraceLogType();
}

bool HasARGV(const std::string& name)
{
    return FindOption(name) >= 0;
}

std::vector<std::string> GetValuesForARGV(const std::string& name)
{
    std::vector<std::string> values;
    const int option = FindOption(name);
    if (option < 0)
        return values;
    for (int i = option + 1; i < s_Argc; ++i)
    {
        const char* argument = s_Argv[i];
        // A leading '-' ends the list, so a negative number such as "-5" cannot be passed as a
        // value.
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

std::string GetFirstValueForARGV(const std::string& name)
{
    const int option = FindOption(name);
    if (option < 0 || option + 1 >= s_Argc)
        return std::string();
    const char* argument = s_Argv[option + 1];
    if (argument == nullptr || argument[0] == '-')
        return std::string();
    return argument;
}

bool IsBatchmode()
{
    return s_IsBatchmode;
}

bool IsHumanControllingUs()
{
    return !(s_IsBatchmode || s_IsAutomated);
}

bool IsRunningUnitTests()
{
    return s_IsRunningNativeTests;
}

int GetArgc()
{
    return s_Argc;
}

const char* const* GetArgv()
{
    return s_Argv;
}
