// The script GUIContent as the GUI's native calls take it: the text and tooltip are the script
// strings' own characters, pinned for as long as the call's content holds them.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "bindings/GUIContentBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
TEST(ScriptGUIContent, TheCallsContentBorrowsTheScriptTextsUntilItGoes)
{
    ScriptingClass* klass = scripting_class_from_name(bindings_test::EngineImage(), "VuzerAroved", "GUIContent");
    ASSERT_NE(nullptr, klass);
    ScriptingObject* script = scripting_object_new(klass);
    scripting_object_init(script);
    ScriptingString* text = scripting_string_new("Play \xE2\x96\xB6");
    ScriptingString* tooltip = scripting_string_new("Starts the level");
    scripting_object_set_ref_field(script, scripting_class_get_field_from_name(klass, "m_Text"), text);
    scripting_object_set_ref_field(script, scripting_class_get_field_from_name(klass, "m_Tooltip"), tooltip);

    const int handles = scripting_gchandle_count();
    {
        GUIContent content;
        MonoGUIContentToTempNative(script, content);
        EXPECT_TRUE(content.m_Text.IsBorrowed());
        EXPECT_TRUE(content.m_Tooltip.IsBorrowed());
        EXPECT_EQ(handles + 2, scripting_gchandle_count());
        EXPECT_EQ(scripting_string_chars(text), content.m_Text.GetData());
        EXPECT_EQ(6, content.m_Text.GetLength());
        EXPECT_EQ(scripting_string_chars(tooltip), content.m_Tooltip.GetData());
        EXPECT_EQ("Starts the level", scripting_cpp_string_for(content.m_Tooltip.GetScriptingString()));

        // What outlives the call (a window's title, a shown tooltip) is a copy of its own.
        GUIContent kept = content;
        EXPECT_TRUE(kept.m_Text.OwnsData());
        EXPECT_NE(content.m_Text.GetData(), kept.m_Text.GetData());

        // The next conversion into the same content lets the last texts go.
        scripting_object_set_ref_field(script, scripting_class_get_field_from_name(klass, "m_Tooltip"), nullptr);
        MonoGUIContentToTempNative(script, content);
        EXPECT_EQ(handles + 1, scripting_gchandle_count());
        EXPECT_TRUE(content.m_Tooltip.IsEmpty());
    }
    EXPECT_EQ(handles, scripting_gchandle_count());
}
}
