#include "Runtime/Misc/UserAuthorizationManager.h"

bool UserAuthorizationManager::BeginUserAuthorizationRequest(int32_t modes, UserAuthorizationPendingOperation* operation)
{
    if (IsRequestPending())
        return false;
    m_RequestedModes = modes;
    m_PendingOperation = operation;
    return true;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted, bool /*remember*/)
{
    if (granted)
        m_AuthorizedModes |= m_RequestedModes;
    m_RequestedModes = 0;
    // Cleared before the coroutine runs: a script resumed here may start the next request.
    UserAuthorizationPendingOperation* operation = m_PendingOperation;
    m_PendingOperation = nullptr;
    if (operation != nullptr)
    {
        operation->InvokeCoroutine();
        operation->Release();
    }
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    // Constant-initialised: usable from any static initialiser.
    static constinit UserAuthorizationManager s_Manager;
    return s_Manager;
}
