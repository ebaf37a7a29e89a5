/*
 * Checks the command-line queries against argument lists that each test installs itself. A test
 * hands its arguments to the fixture's Set, which passes an array of pointers to SetupArgv, and
 * then asks the free query functions what they see. The installed line and the stack trace log
 * type outlive a single test, so the fixture puts both back in TearDown. A test may call Set
 * several times; each call replaces the whole previous line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Utilities/Argv.h"

namespace
{
using Values = std::vector<std::string>;

// Installs a command line for one test and restores an empty one afterwards; the argument
// strings live in the fixture, since SetupArgv keeps them by reference.
class CommandLineTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the installed line never points into
    // freed strings.
    void TearDown() override
    {
        SetupArgv(0, nullptr);
        SetStackTraceLogType(m_SavedStackTraceLogType);
    }

    void Set(std::vector<std::string> arguments)
    {
        m_Storage = std::move(arguments);
        m_Pointers.clear();
        // Pointers are taken only once m_Storage has its final contents; changing the vector
        // afterwards could leave c_str() results dangling.
        for (const std::string& a : m_Storage)
            m_Pointers.push_back(a.c_str());
        SetupArgv(static_cast<int>(m_Pointers.size()), m_Pointers.data());
    }

    std::vector<std::string> m_Storage;
    std::vector<const char*> m_Pointers;
    // Read while the fixture is constructed, before the test body can change the type.
    StackTraceLogType m_SavedStackTraceLogType = GetStackTraceLogType();
};

TEST_F(CommandLineTest, OptionsMatchIgnoringCase)
{
    Set({"program", "-BatchMode"});
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_TRUE(HasARGV("batchmode"));
    EXPECT_TRUE(HasARGV("BATCHMODE"));
    EXPECT_FALSE(HasARGV("batch"));
    EXPECT_FALSE(IsRunningUnitTests());
}

TEST_F(CommandLineTest, FlagsFollowTheirOptions)
{
    Set({"program"});
    EXPECT_FALSE(IsBatchmode());
    EXPECT_TRUE(IsHumanControllingUs());
    EXPECT_FALSE(IsRunningUnitTests());

    Set({"program", "-automated"});
    EXPECT_FALSE(IsBatchmode());
    EXPECT_FALSE(IsHumanControllingUs());

    Set({"program", "-runnativetests"});
    EXPECT_TRUE(IsRunningUnitTests());
    EXPECT_TRUE(IsHumanControllingUs());
}

TEST_F(CommandLineTest, OnlyASingleDashNamesAnOption)
{
    // Three near misses of "-batchmode": an extra dash, no dash, and a "=1" suffix.
    Set({"program", "--batchmode", "batchmode", "-batchmode=1"});
    EXPECT_FALSE(IsBatchmode());
    EXPECT_FALSE(HasARGV("batchmode"));
    // The rule is plain text equality with "-" + name, so a name that carries its own dash
    // finds the double-dash argument.
    EXPECT_TRUE(HasARGV("-batchmode"));
}

TEST_F(CommandLineTest, TheProgramNameIsLookedAtToo)
{
    Set({"-automated"});
    EXPECT_TRUE(HasARGV("automated"));
    EXPECT_FALSE(IsHumanControllingUs());
}

TEST_F(CommandLineTest, ValuesRunToTheNextOption)
{
    // Collection stops at the next dashed argument, so logFile yields a and b, while the trailing
    // -x yields nothing and its first value is an empty string.
    Set({"program", "-logFile", "a", "b", "-x"});
    EXPECT_EQ((Values{"a", "b"}), GetValuesForARGV("logFile"));
    EXPECT_EQ("a", GetFirstValueForARGV("logfile"));
    EXPECT_EQ((Values{}), GetValuesForARGV("x"));
    EXPECT_EQ("", GetFirstValueForARGV("x"));

    Set({"program", "-logFile", "-x"});
    EXPECT_EQ((Values{}), GetValuesForARGV("logFile"));
    EXPECT_EQ("", GetFirstValueForARGV("logFile"));

    Set({"program", "-logFile"});
    EXPECT_EQ((Values{}), GetValuesForARGV("logFile"));
    EXPECT_EQ("", GetFirstValueForARGV("logFile"));

    // A longer option that merely starts with the name must not lend it its value.
    Set({"program", "-missing-not", "v"});
    EXPECT_EQ((Values{}), GetValuesForARGV("missing"));
}

TEST_F(CommandLineTest, ValuesComeFromTheFirstMatch)
{
    // The second spelling matches too when case is ignored, yet its 5 and 6 are not merged in.
    Set({"program", "-fmoddebuglevel", "3", "-FMODDEBUGLEVEL", "5", "6"});
    EXPECT_EQ((Values{"3"}), GetValuesForARGV("fmoddebuglevel"));
    EXPECT_EQ("3", GetFirstValueForARGV("fmodDebugLevel"));
}

TEST_F(CommandLineTest, ValuesKeepTheirCaseAndMayBeEmpty)
{
    Set({"program", "-name", "", "MixedCase"});
    EXPECT_EQ((Values{"", "MixedCase"}), GetValuesForARGV("name"));
}

TEST_F(CommandLineTest, EmptyOrNullCommandLine)
{
    SetupArgv(0, nullptr);
    EXPECT_FALSE(HasARGV("batchmode"));
    EXPECT_EQ((Values{}), GetValuesForARGV("x"));
    EXPECT_TRUE(IsHumanControllingUs());
    EXPECT_EQ(0, GetArgc());

    // A null vector overrides the count: 3 is reported as 0, so a loop bounded by GetArgc never
    // touches the null pointer.
    SetupArgv(3, nullptr);
    EXPECT_EQ(0, GetArgc());
    EXPECT_EQ(nullptr, GetArgv());
}

TEST_F(CommandLineTest, StackTraceLogTypeTakesOnlyTheExactValues)
{
    struct Case
    {
        const char* value;
        StackTraceLogType expected;
    };
    const Case cases[] = {
        {"None", kStackTraceLogNone},
        {"ScriptOnly", kStackTraceLogScriptOnly},
        {"Full", kStackTraceLogFull},
        {"full", kStackTraceLogScriptOnly}, // case-sensitive: no change
        {"2", kStackTraceLogScriptOnly},
        {"", kStackTraceLogScriptOnly},
    };
    for (const Case& c : cases)
    {
        // Set the starting type before installing the line, so that a rejected value such as "2"
        // shows as ScriptOnly left unchanged.
        SetStackTraceLogType(kStackTraceLogScriptOnly);
        Set({"program", "-stacktracelogtype", c.value});
        EXPECT_EQ(c.expected, GetStackTraceLogType()) << "'" << c.value << "'";
    }

    // Starting from Full shows that an option without a value, or no option at all, keeps the
    // current type.
    SetStackTraceLogType(kStackTraceLogFull);
    Set({"program", "-stackTraceLogType"});
    EXPECT_EQ(kStackTraceLogFull, GetStackTraceLogType());
    Set({"program"});
    EXPECT_EQ(kStackTraceLogFull, GetStackTraceLogType());
}

TEST_F(CommandLineTest, KeepsTheCallersArgumentVector)
{
    Set({"program", "-a"});
    EXPECT_EQ(2, GetArgc());
    // Compares addresses, not text: the array itself is kept, so it must outlive its installation.
    EXPECT_EQ(m_Pointers.data(), GetArgv());
}
}
