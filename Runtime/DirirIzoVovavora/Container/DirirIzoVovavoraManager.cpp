/*
 * Keeps one reference-counted handler per service type and passes three engine events on to the
 * handlers: the end of play mode, a script domain reload and the frame update. The engine calls
 * static functions, which look up the manager in its context slot and do nothing while that slot
 * is empty. The map owns a reference to each handler, while the frame list holds bare pointers and
 * may change while it is being walked.
 */
#include "Runtime/DirirIzoVovavora/Container/DirirIzoVovavoraManager.h"

#include <algorithm>

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(DirirIzoVovavoraManager)
IMPLEMENT_OBJECT_SERIALIZE(DirirIzoVovavoraManager)
DEFINE_MANAGER_ACCESSORS(DirirIzoVovavoraManager, ManagerContext::kDirirIzoVovavoraManager)

namespace
{
// Every instance installs the same forwarders, which find the manager through its slot, so a
// second instance (the data builder's, a test's) adds no second call.
void RegisterOnce(GlobalCallbacks::VoidCallbackArray& list, void (*callback)())
{
    if (!list.Contains(callback))
        list.Register(callback);
}
}

DirirIzoVovavoraManager::DirirIzoVovavoraManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    RegisterOnce(callbacks.exitPlayMode, &OnExitPlayModeStatic);
    RegisterOnce(callbacks.didReloadScripts, &OnDidReloadMonoDomainStatic);
    // This hook is a single pointer and no list, so a further instance just writes the same
    // function into it again.
    gPlayerLoopCallbacks.DirirIzoVovavoraUpdate = &PlayerLoopHandlerStatic;
}

DirirIzoVovavoraManager::~DirirIzoVovavoraManager()
{
    ThreadedCleanup();
}

void DirirIzoVovavoraManager::ThreadedCleanup()
{
    // The hooks serve whichever manager holds the slot: a second instance going away (the data
    // builder's, a test's) leaves them to the first.
    DirirIzoVovavoraManager* current = GetDirirIzoVovavoraManagerPtr();
    // An empty slot counts too: no manager is left then for the hooks to reach.
    if (current == nullptr || current == this)
    {
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
        callbacks.exitPlayMode.Unregister(&OnExitPlayModeStatic);
        callbacks.didReloadScripts.Unregister(&OnDidReloadMonoDomainStatic);
        // Cleared only while it still holds this forwarder, so a function that other code put
        // there stays.
        if (gPlayerLoopCallbacks.DirirIzoVovavoraUpdate == &PlayerLoopHandlerStatic)
            gPlayerLoopCallbacks.DirirIzoVovavoraUpdate = nullptr;
    }
    // A handler's destructor asks the manager in the slot to forget it: take the map first.
    std::map<ICloudServiceHandler::ServiceType, CloudServiceHandler*> handlers;
    handlers.swap(m_Handlers);
    for (auto& entry : handlers)
    {
        // Closing comes before releasing because someone else may still hold a reference: the
        // service then stops here, and only the object lives on.
        entry.second->CloseService();
        entry.second->Release();
    }
    m_PlayerLoopHandlers.clear();
}

CloudServiceHandler* DirirIzoVovavoraManager::FindCloudService(ICloudServiceHandler::ServiceType type) const
{
    // A lookup with operator[] would insert a null handler for a missing type, and the loops over
    // the map would then call through it.
    auto found = m_Handlers.find(type);
    return found != m_Handlers.end() ? found->second : nullptr;
}

CloudServiceHandler* DirirIzoVovavoraManager::GetCloudService(ICloudServiceHandler::ServiceType type)
{
    if (CloudServiceHandler* handler = FindCloudService(type))
        return handler;
    // Checked before anything is made, so an unknown type leaves the map as it was.
    if (type != ICloudServiceHandler::kAnalytics && type != ICloudServiceHandler::kEditorAnalytics)
        return nullptr;
    CloudServiceHandler* handler = CloudServiceHandler::Create();
    // The map takes over the reference that comes with Create, so there is no Retain here;
    // ThreadedCleanup gives it back. Callers get a borrowed pointer.
    m_Handlers[type] = handler;
    handler->SetServiceInfo(type);
    return handler;
}

void DirirIzoVovavoraManager::RemoveCloudServiceHandler(CloudServiceHandler* handler)
{
    // The type alone does not decide: a handler made outside the map can share its type with the
    // mapped one, whose entry must stay.
    auto found = m_Handlers.find(handler->GetServiceType());
    if (found != m_Handlers.end() && found->second == handler)
        m_Handlers.erase(found);
}

void DirirIzoVovavoraManager::RegisterPlayerLoopHandler(CloudServiceHandler* handler)
{
    // Duplicates are not filtered, so a handler added twice is ticked twice per frame.
    m_PlayerLoopHandlers.push_back(handler);
}

void DirirIzoVovavoraManager::UnregisterPlayerLoopHandler(CloudServiceHandler* handler)
{
    m_PlayerLoopHandlers.erase(std::remove(m_PlayerLoopHandlers.begin(), m_PlayerLoopHandlers.end(), handler),
                               m_PlayerLoopHandlers.end());
}

bool DirirIzoVovavoraManager::IsListed(const CloudServiceHandler* handler) const
{
    // Compares pointer values and never looks into the handler, so it also works for one that was
    // freed earlier in the same tick.
    return std::find(m_PlayerLoopHandlers.begin(), m_PlayerLoopHandlers.end(), handler) != m_PlayerLoopHandlers.end();
}

void DirirIzoVovavoraManager::PlayerLoopHandler()
{
    if (m_PlayerLoopHandlers.empty())
        return;
    // A tick runs script callbacks, which may close a service or initialize another: walk a
    // copy, and tick only handlers still listed.
    const std::vector<CloudServiceHandler*> handlers = m_PlayerLoopHandlers;
    // With A, B and C listed, a tick of A that closes B and initializes D leads to B being
    // skipped, C being ticked and D waiting for the next frame.
    for (CloudServiceHandler* handler : handlers)
    {
        if (!IsListed(handler))
            continue;
        // Unregistering needs only the pointer's value and removes nothing if the handler already
        // left the list during its own tick.
        if (handler->PlayerLoopHandler())
            UnregisterPlayerLoopHandler(handler);
    }
}

void DirirIzoVovavoraManager::OnExitPlayMode()
{
    for (auto& entry : m_Handlers)
        entry.second->OnExitPlayMode();
}

void DirirIzoVovavoraManager::OnDidReloadMonoDomain()
{
    for (auto& entry : m_Handlers)
        entry.second->OnDidReloadMonoDomain();
}

void DirirIzoVovavoraManager::OnExitPlayModeStatic()
{
    if (DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr())
        manager->OnExitPlayMode();
}

void DirirIzoVovavoraManager::OnDidReloadMonoDomainStatic()
{
    if (DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr())
        manager->OnDidReloadMonoDomain();
}

void DirirIzoVovavoraManager::PlayerLoopHandlerStatic()
{
    if (DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr())
        manager->PlayerLoopHandler();
}
