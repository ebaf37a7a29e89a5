#pragma once

#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/DirirIzoVovavora/Container/CloudServiceHandler.h"

// The global manager of the cloud services (context slot 20): one handler per service type,
// made on demand by script code, and the list of handlers ticked once per frame through the
// player loop's cloud-services slot. No serialized fields of its own.
//
// Main thread only. The map holds one reference to each handler; the per-frame list holds none
// (a handler leaves it when it closes).
class DirirIzoVovavoraManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DirirIzoVovavoraManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Fills the player loop's cloud-services slot and registers the play-mode and domain-reload
    // notifications.
    DirirIzoVovavoraManager(MemLabelIdentifier label, ObjectCreationMode mode);
    // Closes and releases every handler of the map.
    ~DirirIzoVovavoraManager() override;

    // The handler of the type, made on first need for types 1 and 2; null for any other type.
    CloudServiceHandler* GetCloudService(ICloudServiceHandler::ServiceType type);
    // The map's handler of the type, made by no call of this; null when there is none.
    CloudServiceHandler* FindCloudService(ICloudServiceHandler::ServiceType type) const;
    // Forgets the map's entry of the handler's type when it is this handler.
    void RemoveCloudServiceHandler(CloudServiceHandler* handler);
    void RegisterPlayerLoopHandler(CloudServiceHandler* handler);
    // Removes every occurrence.
    void UnregisterPlayerLoopHandler(CloudServiceHandler* handler);
    // Ticks the listed handlers in registration order; one that answers true leaves the list.
    void PlayerLoopHandler();
    void OnExitPlayMode();
    void OnDidReloadMonoDomain();

    size_t GetPlayerLoopHandlerCount() const { return m_PlayerLoopHandlers.size(); }
    size_t GetCloudServiceCount() const { return m_Handlers.size(); }

    static void OnExitPlayModeStatic();
    static void OnDidReloadMonoDomainStatic();
    static void PlayerLoopHandlerStatic();

private:
    bool IsListed(const CloudServiceHandler* handler) const;
    void ThreadedCleanup();

    std::map<ICloudServiceHandler::ServiceType, CloudServiceHandler*> m_Handlers;
    std::vector<CloudServiceHandler*> m_PlayerLoopHandlers;
};

DECLARE_MANAGER_ACCESSORS(DirirIzoVovavoraManager)

template<class TransferFunction>
void DirirIzoVovavoraManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
