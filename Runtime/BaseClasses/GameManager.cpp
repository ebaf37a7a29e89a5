/*
 * Holds the world-playing flag and the shared behaviour of managers, whose cleanup takes them out
 * of the manager context. The two derived kinds add their own class registration and serialization
 * entry points.
 */
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/WorldPlaying.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Starts as true, so a query before the first call of the setter reports a playing world.
bool gIsWorldPlaying = true;
}

bool IsWorldPlaying()
{
    return gIsWorldPlaying;
}

void SetIsWorldPlaying(bool playing)
{
    gIsWorldPlaying = playing;
}

GameManager::GameManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

GameManager::~GameManager() = default;

void GameManager::MainThreadCleanup()
{
    ManagerContext& context = GetManagerContext();
    // The scan does not stop at the first match, because one manager may occupy several slots.
    // Slots held by other managers stay as they are.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (context.m_Managers[slot] == this)
            context.m_Managers[slot] = nullptr;
    }
    Super::MainThreadCleanup();
}

bool GameManager::ShouldWriteForBuild() const
{
    return true;
}

void GameManager::NetworkOnApplicationQuit() {}
void GameManager::NetworkUpdate() {}

GlobalGameManager::GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

GlobalGameManager::~GlobalGameManager() = default;

LevelGameManager::LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

LevelGameManager::~LevelGameManager() = default;

IMPLEMENT_CLASS(GameManager)
IMPLEMENT_CLASS(GlobalGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_CLASS(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
