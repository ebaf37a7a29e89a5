// The audio manager's script arrays across a reload of the script classes: the arrays the
// engine's callbacks hand to scripts belong to the domain that made them, so the reload that
// the script manager's awake runs makes them again, also before any audio script class was used.

#include <gtest/gtest.h>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
TEST(AudioScriptArrays, AReloadOfTheScriptClassesMakesTheFilterArrayAgain)
{
    AudioManager* manager = static_cast<AudioManager*>(AudioManager::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(manager);
    manager->Reset();
    manager->SetOutputOverride(SoundSystem::OUTPUT_NOSOUND_NRT, 441);
    SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    AudioScriptBufferManager* buffers = manager->GetScriptBufferManager();
    ASSERT_NE(nullptr, buffers);
    const unsigned length = buffers->GetDSPFilterLength();
    ASSERT_GT(length, 0u);
    ScriptingArray* before = buffers->GetDSPFilterArray(length);
    ASSERT_NE(nullptr, before);
    *static_cast<float*>(scripting_array_element_ptr(before, 0, sizeof(float))) = 123.0f;

    // The script manager's awake is the reload: its assemblies are opened again and every
    // module's script classes are filled again.
    GetMonoManager().AwakeFromLoad(kDefaultAwakeFromLoad);

    ScriptingArray* after = buffers->GetDSPFilterArray(length);
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    EXPECT_EQ(0.0f, *static_cast<float*>(scripting_array_element_ptr(after, 0, sizeof(float))));

    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    DestroySingleObject(manager);
}
}  // namespace
