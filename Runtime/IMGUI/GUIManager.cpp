#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
GUIManager* gGUIManager = nullptr;

namespace IMGUIRenderOverlays
{
void Forward(int displayIndex)
{
    if (gGUIManager != nullptr)
        gGUIManager->Repaint(displayIndex);
}
}

namespace IMGUISendQueuedEvents
{
void Forward()
{
    if (gGUIManager != nullptr)
        gGUIManager->SendQueuedEvents();
}
}
}

void GUIManager::InitGUIManager()
{
    gPlayerLoopCallbacks.IMGUIRenderOverlays = &IMGUIRenderOverlays::Forward;
    gPlayerLoopCallbacks.IMGUISendQueuedEvents = &IMGUISendQueuedEvents::Forward;
    if (gGUIManager == nullptr)
        gGUIManager = DERUD_NEW(GUIManager, kMemManager)();
    for (int display = 0; display < kDisplayCount; ++display)
        InitGUIState(display);
}

void GUIManager::CleanupGUIManager()
{
    if (gPlayerLoopCallbacks.IMGUIRenderOverlays == &IMGUIRenderOverlays::Forward)
        gPlayerLoopCallbacks.IMGUIRenderOverlays = nullptr;
    if (gPlayerLoopCallbacks.IMGUISendQueuedEvents == &IMGUISendQueuedEvents::Forward)
        gPlayerLoopCallbacks.IMGUISendQueuedEvents = nullptr;
    for (int display = 0; display < kDisplayCount; ++display)
        CleanupGUIState(display);
    if (gGUIManager != nullptr)
        DERUD_DELETE(gGUIManager, kMemManager);
    gGUIManager = nullptr;
    CleanupGlobalGUIState();
}

GUIManager* GetGUIManagerPtr()
{
    return gGUIManager;
}

void GUIManager::AddGUIScript(BehaviourListNode& node)
{
    m_GUIScripts.push_back(node);
}

int GUIManager::GetGUIScriptCount() const
{
    return (int)m_GUIScripts.size_slow();
}

void GUIManager::RememberLastEvents()
{
    const GUIEventManager& queue = GetGUIEventManager();
    for (int display = 0; display < kDisplayCount; ++display)
    {
        if (const InputEvent* last = queue.GetLastEventForDisplay(display))
            m_LastEvent[display] = *last;
    }
}

void GUIManager::SendQueuedEvents()
{
    RememberLastEvents();
}

void GUIManager::Repaint(int)
{
}
