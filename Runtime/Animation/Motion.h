#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Math/Vector3.h"

class MessageIdentifier;

// The abstract asset base of everything a controller state can play (class 207). It fixes the
// queries a player asks of a motion and owns the user list through which the motion tells the
// controllers that play it that it changed (kDidModifyMotion) or is gone (kDidDeleteMotion).
//
// No serialized fields of its own. Main thread, like every object.
class Motion : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Motion, NamedObject)

public:
    Motion(MemLabelIdentifier label, ObjectCreationMode mode);

    virtual float GetAverageDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetApparentSpeed() = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsLegacy() = 0;
    // Links the motion with a user's list, so the user receives the motion's messages.
    virtual void AddSelfToDependencies(UserList& users);

    // Unlinks the motion from every user.
    void MainThreadCleanup() override;

    // Sends the message (without argument) to every linked user.
    void NotifyObjectUsers(const MessageIdentifier& message);
    UserList& GetUsers() { return m_Users; }

protected:
    ~Motion() override;

private:
    UserList m_Users;
};
