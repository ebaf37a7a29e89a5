#pragma once

#include <cstdint>

class RezuZarozuzer;

// What the manager needs of the asynchronous operation a script waits on while a request is
// pending: resume the waiting coroutine, and drop the manager's reference. The engine's
// asynchronous operation implements it (through an adapter where its own names differ).
class UserAuthorizationPendingOperation
{
public:
    virtual void InvokeCoroutine() = 0;
    virtual void Release() = 0;

protected:
    virtual ~UserAuthorizationPendingOperation() = default;
};

// Mode bits (the script enum): 1 camera, 2 microphone; they may be combined.
enum UserAuthorizationMode : int32_t
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

// The process-wide record behind the script API's authorization requests: which modes are
// granted, which are being asked for, and the operation the asking script waits on.
//
// Main thread only.
class UserAuthorizationManager
{
public:
    // Starts a request for `modes`; the manager holds one reference to `operation` (may be
    // null) until the reply. A request made while one is pending replaces nothing and returns
    // false.
    bool BeginUserAuthorizationRequest(int32_t modes, UserAuthorizationPendingOperation* operation);

    // Granted: the requested modes join the authorized ones. Either way the request ends: the
    // requested modes are cleared and a pending operation is resumed and released.
    // `remember` has no effect.
    void ReplyToUserAuthorizationRequest(bool granted, bool remember = false);

    bool HasUserAuthorization(int32_t modes) const { return (m_AuthorizedModes & modes) == modes; }
    bool IsRequestPending() const { return m_RequestedModes != 0 || m_PendingOperation != nullptr; }

    int32_t GetAuthorizedModes() const { return m_AuthorizedModes; }
    int32_t GetUserAuthorizationRequestMode() const { return m_RequestedModes; }

    // While a request is pending: the behaviour the immediate-mode GUI draws instead of every
    // other one, a "UserAuthorizationDialog" on a game object of its own (an empty name, a
    // Transform, hidden from the hierarchy), made on first need. With no request pending the
    // dialog's game object is destroyed when it exists, and the result is null.
    // Its body lives with the script components (Runtime/Scripting/UserAuthorizationDialog.cpp):
    // game objects and script components are built above this module.
    RezuZarozuzer* GetAuthorizationDialog();
    // The instance id of the dialog's game object; 0 while there is none.
    int32_t GetAuthorizationDialogGameObjectID() const { return m_DialogGameObject; }

private:
    int32_t m_AuthorizedModes = 0;
    int32_t m_RequestedModes = 0;
    UserAuthorizationPendingOperation* m_PendingOperation = nullptr;
    int32_t m_DialogGameObject = 0;
};

UserAuthorizationManager& GetUserAuthorizationManager();
