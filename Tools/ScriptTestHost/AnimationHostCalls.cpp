// Native bodies of Runner/EngineAnimation.cs: the animation module's start-up and clean-up (the
// host runs no module set-up of its own), the player loop's legacy animation step, and a muscle
// clip for a clip made by script (which the player only ever loads).
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

namespace
{
void StartAnimation()
{
    if (GetAnimationManager() == nullptr)
        InitializeModule_Animation();
}

void StopAnimation()
{
    if (GetAnimationManager() != nullptr)
        CleanupModule_Animation();
}

// Advances every legacy animation to the time manager's current time.
void UpdateLegacyAnimation()
{
    if (AnimationManager* manager = GetAnimationManager())
        manager->Update();
}

// The clip's stored muscle clip fields alone.
struct MuscleClipFields
{
    AnimationClip* clip;
    static const char* GetTypeString() { return "AnimationClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        clip->TransferMuscleClip(transfer);
    }
};

// The default muscle clip read into the clip as a load would read it (a size above 0 marks it
// present), then given the times, loop flag and averages. False when the read refused it.
bool GiveMuscleClip(ReadOnlyScriptingObjectOfType<AnimationClip> clipObject, float start, float stop, bool loop, float speedX,
                    float speedY, float speedZ, float angularSpeed)
{
    AnimationClip* clip = clipObject.GetPtr();
    if (clip == nullptr)
        return false;
    AnimationClip* source = CreateObjectFromCode<AnimationClip>();
    MuscleClipFields sourceFields{source};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
    writer.Transfer(sourceFields, "Base");
    const bool written = writer.GetCachedWriter().CompleteWriting();
    DestroySingleObject(source);
    if (!written || bytes.size() < 4)
        return false;
    const uint32_t size = 2048;
    for (int i = 0; i < 4; ++i)
        bytes[i] = (uint8_t)(size >> (8 * i));
    MuscleClipFields fields{clip};
    MemoryCacheReader reader(bytes);
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemDefault).InitRead(reader, 0, bytes.size());
    read.Transfer(fields, "Base");
    dizozud::animation::ClipMuscleConstant* muscle = clip->GetRuntimeAsset();
    if (muscle == nullptr)
        return false;
    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    muscle->m_LoopTime = loop;
    muscle->m_AverageSpeed = math::float4(speedX, speedY, speedZ, 0.0f);
    muscle->m_AverageAngularSpeed = angularSpeed;
    return true;
}

void RegisterAnimationHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::GiveMuscleClip", (const void*)&GiveMuscleClip);
    scripting_add_internal_call("DerudTesting.Engine::StartAnimation", (const void*)&StartAnimation);
    scripting_add_internal_call("DerudTesting.Engine::StopAnimation", (const void*)&StopAnimation);
    scripting_add_internal_call("DerudTesting.Engine::UpdateLegacyAnimation", (const void*)&UpdateLegacyAnimation);
}
InternalCallRegistration sAnimationHostCalls(&RegisterAnimationHostCalls);
}
