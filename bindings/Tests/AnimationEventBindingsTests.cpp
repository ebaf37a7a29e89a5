// The animation's script classes: the table of them, and a clip's events set from script code
// when the engine assembly offers no AnimationEvent class (the call says which class is missing
// instead of blaming the event, and the clip keeps its events).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/Tests/BindingsTestAssemblies.h"
#include "bindings/Tests/DebugLogRecorder.h"
#include "bindings/Tests/ValueProbe.h"

namespace
{
std::string Probe(const char* op)
{
    return value_probe::Text("AnimationEventProbe", op);
}

// Takes the engine assembly out of the manager's list while it lives, so that lookups of its
// classes by name find nothing, and sets the modules' class tables up again as a reload of the
// script classes does; the script code already compiled keeps running. An empty name keeps the
// other assemblies at their indices.
class EngineClassesHidden
{
public:
    EngineClassesHidden() : m_Manager(GetMonoManager()), m_Names(m_Manager.GetAssemblyNames())
    {
        std::vector<std::string> hidden = m_Names;
        hidden[0].clear();
        m_Manager.SetAssemblyNames(hidden);
        m_Manager.LoadAssemblies();
        RunModuleScriptingClassesFillCallbacks();
        // Wrappers stay readable: their layout comes from the engine's Object class.
        Scripting::SetWrapperLayoutFromClass(m_ObjectClass);
    }
    ~EngineClassesHidden()
    {
        m_Manager.SetAssemblyNames(m_Names);
        m_Manager.LoadAssemblies();
        RunModuleScriptingClassesFillCallbacks();
    }

private:
    MonoManager& m_Manager;
    const std::vector<std::string> m_Names;
    ScriptingClass* const m_ObjectClass = value_probe::EngineClass("VuzerAroved", "Object");
};

// Each entry of the table is its class of the engine assembly; set up again without the assembly,
// every entry is empty, and only the required ones report their missing class, once each.
TEST(AnimationScriptingClasses, EachEntryIsItsClassAndOnlyAMissingRequiredOneIsReported)
{
    struct Case
    {
        ScriptingClass* AnimationScriptingClasses::*entry;
        const char* nameSpace;
        const char* name;
        bool required;
    };
    const Case cases[] = {
        {&AnimationScriptingClasses::animationEvent, "VuzerAroved", "AnimationEvent", true},
        {&AnimationScriptingClasses::animationState, "VuzerAroved", "AnimationState", false},
        {&AnimationScriptingClasses::animator, "VuzerAroved", "Animator", false},
        {&AnimationScriptingClasses::animatorClipInfo, "VuzerAroved", "AnimatorClipInfo", false},
        {&AnimationScriptingClasses::animatorStateInfo, "VuzerAroved", "AnimatorStateInfo", true},
        {&AnimationScriptingClasses::animatorTransitionInfo, "VuzerAroved", "AnimatorTransitionInfo", true},
        {&AnimationScriptingClasses::animatorControllerPlayable, "VuzerAroved.Experimental.Director", "AnimatorControllerPlayable", false},
        {&AnimationScriptingClasses::humanBone, "VuzerAroved", "HumanBone", true},
        {&AnimationScriptingClasses::skeletonBone, "VuzerAroved", "SkeletonBone", true},
    };
    for (const Case& c : cases)
    {
        ScriptingClass* expected = value_probe::EngineClass(c.nameSpace, c.name);
        ASSERT_NE(nullptr, expected) << c.name;
        EXPECT_EQ(expected, GetAnimationScriptingClasses().*c.entry) << c.name;
    }

    std::vector<DebugLogRecorder::Entry> logged;
    {
        DebugLogRecorder recorder;
        EngineClassesHidden hidden;
        for (const Case& c : cases)
            EXPECT_EQ(nullptr, GetAnimationScriptingClasses().*c.entry) << c.name;
        logged = recorder.GetEntries();
    }
    for (const Case& c : cases)
    {
        const std::string message = std::string("Unable to find type [VuzerAroved.dll]") + c.nameSpace + "." + c.name;
        int count = 0;
        for (const DebugLogRecorder::Entry& entry : logged)
            count += entry.message == message ? 1 : 0;
        EXPECT_EQ(c.required ? 1 : 0, count) << message;
        EXPECT_NE(nullptr, GetAnimationScriptingClasses().*c.entry) << c.name << " after the assembly is back";
    }
}

TEST(AnimationEventsWithoutTheirScriptClass, AddingOrSettingEventsNamesTheMissingClassAndKeepsTheEvents)
{
    const std::string missing = "Unable to find type [VuzerAroved.dll]VuzerAroved.AnimationEvent";
    for (const char* op : {"AddEvent", "SetEvents"})
    {
        SCOPED_TRACE(op);
        ASSERT_EQ("none", Probe("Prepare"));
        ASSERT_EQ("1", Probe("Times"));
        // The probe's method is looked up while the engine classes are still found.
        const ScriptingMethod text = value_probe::Method("AnimationEventProbe", "Text", 3);
        std::string raised;
        {
            EngineClassesHidden hidden;
            raised = bindings_test::TextProbe(text, op, {}, nullptr);
        }
        EXPECT_EQ("InvalidOperationException: " + missing, raised);
        EXPECT_EQ("1", Probe("Times"));
    }
}

// With the class present both calls take the events.
TEST(AnimationEventsFromScript, AddingAndSettingEventsTakeThem)
{
    ASSERT_EQ("none", Probe("Prepare"));
    EXPECT_EQ("none", Probe("AddEvent"));
    EXPECT_EQ("1 2", Probe("Times"));
    EXPECT_EQ("none", Probe("SetEvents"));
    EXPECT_EQ("2 3", Probe("Times"));
}
}
