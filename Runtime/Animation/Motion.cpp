#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Users(*this)
{
}

Motion::~Motion() = default;

void Motion::AddSelfToDependencies(UserList& users)
{
    m_Users.AddUser(users);
}

void Motion::MainThreadCleanup()
{
    m_Users.Clear();
    Super::MainThreadCleanup();
}

void Motion::NotifyObjectUsers(const MessageIdentifier& message)
{
    // The motion messages carry no argument: a user knows which motions it plays.
    m_Users.SendMessage(message);
}

IMPLEMENT_CLASS(Motion)
