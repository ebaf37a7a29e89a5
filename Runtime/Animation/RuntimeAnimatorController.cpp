/*
 * Keeps a controller linked to the clips it plays and to the users that play it, and passes
 * messages on to those users.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

IMPLEMENT_REGISTER_CLASS(RuntimeAnimatorController, RuntimeAnimatorController, nullptr, nullptr, nullptr)

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Users(*this), m_UsedClips(*this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController() = default;

void RuntimeAnimatorController::RegisterAnimationClips()
{
    // The list is a copy taken before the old links are cut.
    const ClipArray clips = GetAnimationClipsToRegister();
    m_UsedClips.Clear();
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            clip->GetUsers().AddUser(m_UsedClips);
}

void RuntimeAnimatorController::NotifyObjectUsers(const MessageIdentifier& message)
{
    m_Users.SendMessage(message);
}

void RuntimeAnimatorController::MainThreadCleanup()
{
    // The order matters: users react to the message with the data already dropped, and their links
    // must still exist for it to reach them.
    ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
    m_UsedClips.Clear();
    m_Users.Clear();
    Super::MainThreadCleanup();
}
