// Property names from script strings: the stack conversion for names of ordinary length and the
// heap one for long names give the same properties; the buffer conversion itself.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "bindings/ShaderBindings.h"

namespace
{
ICallString Text(const std::string& utf8)
{
    ICallString string;
    string.SetScriptingString(scripting_string_new(utf8.c_str(), unsigned(utf8.size())));
    return string;
}

TEST(PropertyNameBindingsTest, TheBufferConversionWritesTheTextOrRefuses)
{
    char buffer[32];
    EXPECT_EQ(0, scripting_string_to_utf8_buffer(nullptr, buffer, int(sizeof(buffer))));
    EXPECT_STREQ("", buffer);
    // "_é" and a character outside the basic plane (a surrogate pair): 1 + 2 + 4 bytes.
    const std::string text = "_\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_EQ(7, scripting_string_to_utf8_buffer(Text(text).GetScriptingString(), buffer, int(sizeof(buffer))));
    EXPECT_EQ(text, std::string(buffer));
    // 16 bytes take at most 3 code units, whatever they are.
    EXPECT_EQ(3, scripting_string_to_utf8_buffer(Text("abc").GetScriptingString(), buffer, 16));
    EXPECT_EQ(-1, scripting_string_to_utf8_buffer(Text("abcd").GetScriptingString(), buffer, 16));
    EXPECT_EQ(-1, scripting_string_to_utf8_buffer(Text("a").GetScriptingString(), buffer, 0));
}

TEST(PropertyNameBindingsTest, ShortAndLongNamesGiveTheirProperties)
{
    const bool started = !CommonPropertyNames::IsInitialized();
    if (started)
        CommonPropertyNames::StaticInitialize();
    const std::string shortName = "_BenchGloss\xC3\xA9";
    const std::string longName = "_" + std::string(300, 'x');
    DuvoraDod::FastPropertyName expectedShort, expectedLong;
    expectedShort.Init(shortName.c_str());
    expectedLong.Init(longName.c_str());
    EXPECT_EQ(expectedShort.index, ScriptingStringToProperty(Text(shortName)).index);
    EXPECT_EQ(expectedLong.index, ScriptingStringToProperty(Text(longName)).index);
    EXPECT_NE(expectedShort.index, expectedLong.index);
    ICallString null;
    EXPECT_EQ(DuvoraDod::FastPropertyName().index, ScriptingStringToProperty(null).index);
    if (started)
        CommonPropertyNames::StaticCleanup();
}
}
