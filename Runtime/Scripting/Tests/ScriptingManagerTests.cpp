// MonoManager: assembly indices, class lookup order, and runtime start-up.

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
// Calls the class's parameterless "Which" without an instance and returns the string it gives. Two
// classes that share namespace and name can only be told apart by that answer, which is how the
// lookup-order test sees which assembly won.
std::string WhichOf(ScriptingClass* klass)
{
    ScriptingInvocation which(klass, "Which");
    ScriptingException* exception = nullptr;
    return ToString(which.Invoke(&exception));
}

// Restores the default assembly list after a test that changes it.
struct DefaultAssembliesAfter
{
    // As a destructor this also runs when an ASSERT_ leaves the test early. Setting the names is
    // followed by a load, because the image list is rebuilt there and later tests count on the
    // default indices.
    ~DefaultAssembliesAfter()
    {
        Manager().SetAssemblyNames(DefaultAssemblyNames());
        Manager().LoadAssemblies();
    }
};

TEST(MonoManager, OneImagePerNameByIndex)
{
    const std::vector<ScriptingImage*>& images = Manager().GetAssemblyImages();
    ASSERT_EQ(5u, images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        ASSERT_NE(nullptr, images[i]) << Manager().GetAssemblyNames()[i];
        EXPECT_EQ((int)i, Manager().GetAssemblyIndexFromImage(images[i]));
    }
    EXPECT_STREQ("VuzerAroved", scripting_image_get_name(Manager().GetImageFromAssemblyIndex(0)));
    // The base library is not in the assembly list, so its image has no index.
    EXPECT_EQ(-1, Manager().GetAssemblyIndexFromImage(scripting_get_corlib()));
    EXPECT_EQ(nullptr, Manager().GetImageFromAssemblyIndex(5));
    EXPECT_EQ(&Manager(), GetMonoManagerPtr());
}

TEST(MonoManager, EmptyAndMissingEntriesKeepTheFollowingIndices)
{
    DefaultAssembliesAfter restore;
    std::vector<std::string> names = DefaultAssemblyNames();
    // The second offset counts in the list the first insertion has already shifted. The empty name
    // takes 1 and moves ScriptingTestAssembly from 1 to 2; the missing one then takes 3 and moves
    // ScriptingTestMissingCall to 4. Five names become seven.
    names.insert(names.begin() + 1, std::string());
    names.insert(names.begin() + 3, TestAssemblyPath("NoSuchAssembly.dll"));
    LogCapture log;
    Manager().SetAssemblyNames(names);
    Manager().LoadAssemblies();
    EXPECT_TRUE(log.Entries().empty()); // a missing assembly is not reported
    const std::vector<ScriptingImage*>& images = Manager().GetAssemblyImages();
    ASSERT_EQ(7u, images.size());
    EXPECT_EQ(nullptr, images[1]);
    EXPECT_EQ(nullptr, images[3]);
    EXPECT_STREQ("ScriptingTestAssembly", scripting_image_get_name(images[2]));
    EXPECT_STREQ("ScriptingTestMissingCall", scripting_image_get_name(images[4]));
    // Null slots count: only two images load before this one, yet its index is 4.
    EXPECT_EQ(4, Manager().GetAssemblyIndexFromImage(images[4]));
    EXPECT_NE(nullptr, Manager().GetScriptingClass("", "DerudTests", "Invocation"));
}

TEST(MonoManager, BaseLibraryWinsThenTheLowerIndex)
{
    DefaultAssembliesAfter restore;
    // The assembly named here does not decide the result: the base library's System.Random is
    // returned.
    ScriptingClass* random = Manager().GetScriptingClass("ScriptingTestDuplicateA.dll", "System", "Random");
    EXPECT_EQ(scripting_get_corlib(), scripting_class_get_image(random));
    EXPECT_EQ("A", WhichOf(Manager().GetScriptingClass("", "DerudTests.Duplicate", "Shared")));

    // B before A: B's class now.
    std::vector<std::string> names = {"VuzerAroved.dll", TestAssemblyPath("ScriptingTestDuplicateB.dll"),
                                      TestAssemblyPath("ScriptingTestDuplicateA.dll")};
    // This list leaves out ScriptingTestAssembly, which is why the Invocation lookup at the end
    // finds nothing.
    Manager().SetAssemblyNames(names);
    Manager().LoadAssemblies();
    // Asks for A by name but gets B, since B sits at index 1 and A at index 2.
    EXPECT_EQ("B", WhichOf(Manager().GetScriptingClass("ScriptingTestDuplicateA.dll", "DerudTests.Duplicate", "Shared")));
    EXPECT_EQ(nullptr, Manager().GetScriptingClass("", "DerudTests", "Invocation"));
}

TEST(ScriptingRuntime, StartsOncePerProcess)
{
    // The runtime is already up when the tests run, so the call below is a repeated start and has
    // to be refused.
    EXPECT_TRUE(IsScriptingRuntimeInitialized());
    LogCapture log;
    EXPECT_FALSE(InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, 0, nullptr));
    EXPECT_EQ(1, log.Count("only once per process"));
    EXPECT_EQ(std::string(DERUD_MANAGED_DIR), GetScriptingRuntimeDataFolder());
    EXPECT_NE(nullptr, scripting_domain_get());
}

TEST(ICallString, LengthNullAndConversion)
{
    ICallString none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(0, none.Length());
    EXPECT_EQ("", none.AsUTF8());
    ICallString text;
    text.SetScriptingString(scripting_string_new("\xF0\x9F\x98\x80!"));
    EXPECT_FALSE(text.IsNull());
    // Length counts UTF-16 units: the four escaped bytes are one code point that needs a surrogate
    // pair, so 2 + 1 for the "!" gives 3, while the UTF-8 form has 5 bytes.
    EXPECT_EQ(3, text.Length());
    EXPECT_EQ("\xF0\x9F\x98\x80!", std::string(text));
    EXPECT_EQ(text.str, text.GetScriptingString());
}
}
