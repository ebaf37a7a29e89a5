// Who owns the native styles of script GUI styles: the script object until its finaliser, and,
// for objects still alive when the runtime stops (which runs no finalisers then), the list the
// player frees after the runtime's clean-up.

#include <cstdlib>

#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "bindings/GUIStyleBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

namespace
{
// Collects until the listed styles fall to `count`, a bounded number of times: the collector
// scans stacks conservatively, so one pass may keep a dropped object.
int CollectDownTo(int count)
{
    for (int pass = 0; pass < 20 && GetScriptHeldGUIStyleCount() > count; ++pass)
        value_probe::Run("GUIStyleProbe", "Collect", {});
    return GetScriptHeldGUIStyleCount();
}

TEST(ScriptGUIStyle, ANativeStyleIsListedWhileItsScriptObjectOwnsIt)
{
    const int before = CollectDownTo(0);
    ASSERT_EQ(1u, value_probe::Run("GUIStyleProbe", "Hold", {2}).size());
    EXPECT_EQ(before + 3, GetScriptHeldGUIStyleCount()) << "two made and one copied";
    value_probe::Run("GUIStyleProbe", "Collect", {});
    EXPECT_EQ(before + 3, GetScriptHeldGUIStyleCount()) << "objects still referenced keep theirs";
    value_probe::Run("GUIStyleProbe", "Drop", {});
    EXPECT_EQ(before, CollectDownTo(before)) << "the finalisers freed them";
}

// The runtime can be stopped once per process: in a child, re-executed rather than forked (the
// runtime's threads may hold locks at a fork).
TEST(ScriptGUIStyle, StylesOfObjectsAliveWhenTheRuntimeStopsAreFreedAfterIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            value_probe::Run("GUIStyleProbe", "Hold", {2});
            const bool listed = GetScriptHeldGUIStyleCount() >= 3;
            CleanupScriptingRuntime();
            ReleaseScriptHeldGUIStyles();
            std::_Exit(listed && GetScriptHeldGUIStyleCount() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
}
