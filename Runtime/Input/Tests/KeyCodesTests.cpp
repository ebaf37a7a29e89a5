/*
 * Checks the table of key names and the lookups in both directions, StringToKey and KeyToString.
 * The plain tests read g_KeyToName directly, while the parameterised fixture runs its tests once
 * with the name map built and once without it, so both lookup routes must give the same answers.
 * The map is shared by the whole process, so a test that touches it first puts it into a known
 * state and leaves it cleaned up.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/Tests/InputTestSupport.h"

namespace
{
struct NamedKey
{
    int code;
    const char* name;
};

// One or more entries from every row of the naming rule, including both ends of each range.
const NamedKey kNamedKeys[] = {
    {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"}, {32, "space"},
    {33, "!"}, {34, "\""}, {36, "$"}, {38, "&"}, {39, "'"}, {48, "0"}, {57, "9"}, {64, "@"},
    {91, "["}, {92, "\\"}, {93, "]"}, {96, "`"}, {97, "a"}, {122, "z"},
    {127, "delete"}, {160, "world 0"}, {255, "world 95"},
    {256, "[0]"}, {265, "[9]"}, {266, "[.]"}, {267, "[/]"}, {268, "[*]"}, {269, "[-]"}, {270, "[+]"}, {271, "enter"},
    {272, "equals"}, {273, "up"}, {274, "down"}, {275, "right"}, {276, "left"}, {277, "insert"}, {278, "home"},
    {279, "end"}, {280, "page up"}, {281, "page down"}, {282, "f1"}, {296, "f15"},
    {300, "numlock"}, {301, "caps lock"}, {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"},
    {305, "right ctrl"}, {306, "left ctrl"}, {307, "right alt"}, {308, "left alt"}, {309, "right cmd"},
    {310, "left cmd"}, {311, "left super"}, {312, "right super"}, {313, "alt gr"}, {314, "compose"}, {315, "help"},
    {316, "print screen"}, {317, "sys req"}, {318, "break"}, {319, "menu"}, {320, "power"}, {321, "euro"},
    {322, "undo"}, {323, "mouse 0"}, {329, "mouse 6"}, {330, "joystick button 0"}, {349, "joystick button 19"},
    {350, "joystick 1 button 0"}, {369, "joystick 1 button 19"}, {370, "joystick 2 button 0"},
    {569, "joystick 11 button 19"},
};

// States the nameless ranges a second time, independently of the table, so a name that appears or
// vanishes there shows up as a mismatch. Code 37, for example, sits between the named 36 and 38
// but has no name itself.
bool HasEmptyName(int code)
{
    if (code <= 7 || code == 10 || code == 11 || (code >= 14 && code <= 18) || (code >= 20 && code <= 26))
        return true;
    if ((code >= 28 && code <= 31) || code == 37 || (code >= 65 && code <= 90) || (code >= 123 && code <= 126))
        return true;
    return (code >= 128 && code <= 159) || (code >= 297 && code <= 299);
}

class KeyCodesTest : public ::testing::TestWithParam<bool>
{
protected:
    // Each test runs with and without the name map (the table fallback must agree with it).
    void SetUp() override
    {
        // The cleanup branch matters as much as the setup: a map left over from elsewhere would
        // hide the table fallback.
        if (GetParam())
            SetupKeyNameMapping();
        else
            CleanupKeyNameMapping();
    }
    void TearDown() override { CleanupKeyNameMapping(); }
};
}

TEST(KeyCodeTable, NamesFollowTheRuleForEveryCode)
{
    for (const NamedKey& key : kNamedKeys)
        EXPECT_STREQ(key.name, g_KeyToName[key.code]) << "code " << key.code;

    // Names must be unique for the reverse lookup to have one answer; insert().second turns false
    // on the first repeat.
    std::set<std::string> seen;
    int empty = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string name = g_KeyToName[code];
        EXPECT_EQ(HasEmptyName(code), name.empty()) << "code " << code;
        if (name.empty())
        {
            // Nameless codes are counted and skip the uniqueness check, since they share the empty
            // string. The expected tally is 92.
            ++empty;
            continue;
        }
        EXPECT_TRUE(seen.insert(name).second) << "repeated name " << name;
        for (char c : name)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
    }
    // 0..7, 10, 11, 14..18, 20..26, 28..31, 37, 65..90, 123..126, 128..159, 297..299.
    EXPECT_EQ(8 + 2 + 5 + 7 + 4 + 1 + 26 + 4 + 32 + 3, empty);
}

TEST(KeyCodeTable, MouseAndJoystickButtonCodes)
{
    for (int button = 0; button < kMouseButtonCount; ++button)
        EXPECT_EQ("mouse " + std::to_string(button), g_KeyToName[MouseButtonToKeyCode(button)]);
    EXPECT_EQ(323, MouseButtonToKeyCode(0));
    // Joysticks count from 1 and buttons from 0. Joystick 3 button 5 is 350 + 20 * 2 + 5 = 395,
    // and the last pair, 11 and 19, gives 569.
    for (int joystick = 1; joystick <= 11; ++joystick)
    {
        for (int button = 0; button < 20; ++button)
        {
            const int code = JoystickButtonToKeyCode(joystick, button);
            EXPECT_EQ(350 + 20 * (joystick - 1) + button, code);
            EXPECT_EQ("joystick " + std::to_string(joystick) + " button " + std::to_string(button), g_KeyToName[code]);
        }
    }
}

TEST_P(KeyCodesTest, StringToKeyFindsEveryNamedCode)
{
    // Starts at 1 because 0 is what StringToKey returns for an unknown name.
    for (int code = 1; code < kKeyCodeCount; ++code)
    {
        if (g_KeyToName[code][0] != 0)
        {
            EXPECT_EQ(code, StringToKey(g_KeyToName[code])) << g_KeyToName[code];
        }
    }
}

TEST_P(KeyCodesTest, StringToKeyRefusesUnknownAndMiscasedNames)
{
    // Near misses: wrong case, stray blanks, the first number past a range, and characters whose
    // codes have no name. The empty string must also give 0, although many table entries are
    // empty.
    const char* const unknown[] = {"", "Space", "SPACE", " space", "space ", "mouse 7", "joystick 12 button 0", "f16",
                                   "world 96", "%", "A"};
    for (const char* name : unknown)
        EXPECT_EQ(0, StringToKey(name)) << '"' << name << '"';
}

TEST_P(KeyCodesTest, KeyToStringOfCodesOutsideTheTableIsEmpty)
{
    EXPECT_EQ("", KeyToString(-1));
    EXPECT_EQ("", KeyToString(kKeyCodeCount));
    EXPECT_EQ("", KeyToString(100000));
    // Code 0 is inside the table, but its name is empty, so the result is the same as for a code
    // outside.
    EXPECT_EQ("", KeyToString(0));
    EXPECT_EQ("space", KeyToString(32));
    EXPECT_EQ("joystick 11 button 19", KeyToString(569));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMap, KeyCodesTest, ::testing::Bool());

TEST(KeyNameMapping, IsFilledAgainAfterCleanup)
{
    SetupKeyNameMapping();
    EXPECT_TRUE(IsKeyNameMappingSetUp());
    CleanupKeyNameMapping();
    EXPECT_FALSE(IsKeyNameMappingSetUp());
    // A second class initialisation in the same process (another engine start, another test
    // scope) must find a full map again, not an empty one behind a run-once flag.
    SetupKeyNameMapping();
    EXPECT_EQ(306, StringToKey("left ctrl"));
    CleanupKeyNameMapping();
}

TEST(KeyNameMapping, InputManagerClassInitialisationOwnsTheMap)
{
    // Starts without a map, so the one found inside the scope must come from the object model's
    // own initialisation.
    CleanupKeyNameMapping();
    {
        ScopedObjectModel objectModel;
        EXPECT_TRUE(IsKeyNameMappingSetUp());
    }
    EXPECT_FALSE(IsKeyNameMappingSetUp());
}
