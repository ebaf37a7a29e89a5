/*
 * Checks the text name returned for a label, from the built-in ones to numbers beyond
 * kMemEditorMetric, which share the name Custom.
 */
#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryLabels.h"

TEST(MemoryLabels, NamesFollowTheLabelTable)
{
    struct Case { MemLabelIdentifier label; const char* name; };
    const Case cases[] = {
        {kMemTempLabels, "TempLabels"}, {kMemTempAlloc, "TempAlloc"}, {kMemTempJobAlloc, "TempJobAlloc"},
        {kMemTempOverflow, "TempOverflow"}, {kMemDefault, "Default"}, {kMemNewDelete, "NewDelete"},
        {kMemBaseObject, "BaseObject"}, {kMemString, "String"}, {kMemMessageLoop, "MessageLoop"},
        {kMemEditorMetric, "EditorMetric"}, {(MemLabelIdentifier)122, "Custom"}, {(MemLabelIdentifier)200, "Custom"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetMemLabelName(c.label)) << c.label;
    // Pins the number the table relies on: 122, its first Custom case, is 121 + 1.
    EXPECT_EQ(121, kMemEditorMetric);
}
