// The script mixer classes as the engine sees them: every internal call of the three classes
// (and AudioSource.outputAudioMixerGroup) has its body, none is missing in the engine assembly,
// and the engine's mixer classes map to their own script classes in VuzerAroved.Audio.

#include <string>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
TEST(AudioMixerBindingsRegistration, EveryMixerMemberHasABody)
{
    const struct
    {
        const char* type;
        std::vector<const char*> members;
    } classes[] = {
        {"VuzerAroved.Audio.AudioMixer",
         {"get_outputAudioMixerGroup", "set_outputAudioMixerGroup", "FindMatchingGroups", "FindSnapshot", "TransitionToSnapshots",
          "SetFloat", "ClearFloat", "GetFloat"}},
        {"VuzerAroved.Audio.AudioMixerSnapshot", {"get_audioMixer", "TransitionTo"}},
        {"VuzerAroved.Audio.AudioMixerGroup", {"get_audioMixer"}},
        {"VuzerAroved.AudioSource", {"get_outputAudioMixerGroup", "set_outputAudioMixerGroup"}},
    };
    for (const auto& c : classes)
        for (const char* member : c.members)
            EXPECT_TRUE(IsInternalCallRegistered((std::string(c.type) + "::" + member).c_str())) << c.type << "::" << member;
    EXPECT_TRUE(FindInternalCallsWithoutNativeBody({bindings_test::EngineImage()}).empty());
}

TEST(AudioMixerBindingsRegistration, MixerClassesHaveTheirOwnScriptClasses)
{
    const struct
    {
        int classID;
        const char* name;
    } classes[] = {{CLASS_AudioMixer, "AudioMixer"}, {CLASS_AudioMixerGroup, "AudioMixerGroup"}, {CLASS_AudioMixerSnapshot, "AudioMixerSnapshot"}};
    for (const auto& c : classes)
    {
        ScriptingClass* expected = scripting_class_from_name(bindings_test::EngineImage(), "VuzerAroved.Audio", c.name);
        ASSERT_NE(nullptr, expected) << c.name;
        EXPECT_EQ(expected, GetScriptingManager().ClassIDToScriptingClass(c.classID)) << c.name;
    }
}
}  // namespace
