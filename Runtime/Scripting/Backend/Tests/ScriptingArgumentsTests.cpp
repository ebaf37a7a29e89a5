// The argument block without a runtime: value slots, pointer entries, kinds and the bound.
// (Calls through it need the runtime and are tested in ScriptingTests.)

#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Scripting/Backend/ScriptingArguments.h"

namespace
{
uint32_t Word(const ScriptingArguments& arguments, int index, int word)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const char*>(arguments.GetValueSlot(index)) + 4 * word, sizeof(value));
    return value;
}

TEST(ScriptingArguments, Int64IsStoredLowWordFirst)
{
    ScriptingArguments arguments;
    arguments.AddInt64((1LL << 32) + 2);
    EXPECT_EQ(2u, Word(arguments, 0, 0));
    EXPECT_EQ(1u, Word(arguments, 0, 1));
    EXPECT_EQ(ScriptingArguments::ARGTYPE_INT64, arguments.GetType(0));
}

TEST(ScriptingArguments, ValuesPassBySlotReferencesByThemselves)
{
    ScriptingArguments arguments;
    int structValue = 5;
    ScriptingObject* object = reinterpret_cast<ScriptingObject*>(0x1000);
    ScriptingArray* array = reinterpret_cast<ScriptingArray*>(0x2000);
    arguments.AddBoolean(true);
    arguments.AddInt(-7);
    arguments.AddFloat(0.25f);
    arguments.AddObject(object);
    arguments.AddStruct(&structValue);
    arguments.AddArray(array);
    arguments.AddEnum(3);
    arguments.AddIntPtr(&structValue);
    ASSERT_EQ(8, arguments.GetCount());

    const int kinds[] = {0, 1, 2, 4, 5, 6, 7, 9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kinds[i], arguments.GetType(i)) << i;
    void** entries = arguments.InArgs();
    EXPECT_EQ(arguments.GetValueSlot(0), entries[0]);
    EXPECT_TRUE(*static_cast<bool*>(entries[0]));
    EXPECT_EQ(-7, *static_cast<int*>(entries[1]));
    EXPECT_EQ(0.25f, *static_cast<float*>(entries[2]));
    EXPECT_EQ(object, entries[3]);
    EXPECT_EQ(&structValue, entries[4]);
    EXPECT_EQ(array, entries[5]);
    EXPECT_EQ(3, *static_cast<int*>(entries[6]));
    EXPECT_EQ(&structValue, *static_cast<void**>(entries[7]));
}

TEST(ScriptingArguments, ZeroedOnConstruction)
{
    ScriptingArguments arguments;
    EXPECT_EQ(0, arguments.GetCount());
    EXPECT_FALSE(arguments.HasOverflowed());
    for (int i = 0; i < ScriptingArguments::kMaxArgs; ++i)
    {
        EXPECT_EQ(nullptr, arguments.InArgs()[i]);
        EXPECT_EQ(0u, Word(arguments, i, 0) | Word(arguments, i, 1));
    }
}

bool SwallowLine(LogType, const char*, va_list)
{
    return false;
}

TEST(ScriptingArguments, AnEleventhArgumentIsRefused)
{
    SetLogEntryHandler(&SwallowLine);
    ScriptingArguments arguments;
    for (int i = 0; i < 10; ++i)
        arguments.AddInt(i);
    EXPECT_FALSE(arguments.HasOverflowed());
    arguments.AddInt(10);
    arguments.AddObject(nullptr);
    SetLogEntryHandler(nullptr);
    EXPECT_EQ(10, arguments.GetCount());
    EXPECT_TRUE(arguments.HasOverflowed());
    EXPECT_EQ(9, *static_cast<int*>(arguments.InArgs()[9]));
}

TEST(ScriptingArguments, CopiesPointAtTheirOwnSlots)
{
    ScriptingObject* object = reinterpret_cast<ScriptingObject*>(0x1000);
    ScriptingArguments original;
    original.AddInt(11);
    original.AddObject(object);
    original.AddInt64(-5);
    ScriptingArguments copy(original);
    ScriptingArguments assigned;
    assigned = original;
    for (ScriptingArguments* arguments : {&copy, &assigned})
    {
        ASSERT_EQ(3, arguments->GetCount());
        EXPECT_EQ(arguments->GetValueSlot(0), arguments->InArgs()[0]);
        EXPECT_EQ(11, *static_cast<int*>(arguments->InArgs()[0]));
        EXPECT_EQ(object, arguments->InArgs()[1]);
        EXPECT_EQ(arguments->GetValueSlot(2), arguments->InArgs()[2]);
        EXPECT_EQ(-5, *static_cast<long long*>(arguments->InArgs()[2]));
    }
}
}
