#include "Runtime/IMGUI/GUIManager.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStateDisplayIndex.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerInput.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
GUIManager* gGUIManager = nullptr;

// Where no control lies: the GUI's view of the mouse while the cursor is locked.
constexpr float kLockedMousePosition = -10000.0f;
constexpr int kTabCharacter = 9;
constexpr int kBackTabCharacter = 25;
constexpr int kShiftModifier = 1;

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

bool IsDisplay(int displayIndex)
{
    return displayIndex >= 0 && displayIndex < GUIManager::kDisplayCount;
}

// +1 for Tab, -1 for Shift-Tab (or back-tab with shift), 0 for anything else.
int TabDirection(const InputEvent& event)
{
    if (event.type != IMGUI::kKeyDown || (event.character != kTabCharacter && event.character != kBackTabCharacter))
        return 0;
    return (event.modifiers & kShiftModifier) != 0 ? -1 : 1;
}

bool IsCursorLocked()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->GetLockCursor() != kCursorNotLocked;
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
    GUIEventManager& queue = GetGUIEventManager();
    std::vector<int> used;
    // The count is read again on every step: GUI code may queue or pop events.
    for (int k = 0; k < queue.GetEventCount(); ++k)
    {
        InputEvent event = queue.GetEventAtIndex(k);
        if (event.type == IMGUI::kMouseMove)
            continue;
        ProcessEventForCursorFlash(event);
        DoGUIEvent(event, true);
        if (event.type == IMGUI::kUsed)
            used.push_back(k);
    }
    // The highest index first, so the lower ones still name the events they named.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue.RemoveEventAtIndex(*it);
}

void GUIManager::Repaint(int displayIndex)
{
    if (!IsDisplay(displayIndex))
        return;
    // A text field that paints with keyboard focus sets the flag again.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEvent event = m_LastEvent[displayIndex];
    event.type = IMGUI::kRepaint;
    event.displayIndex = displayIndex;
    DoGUIEvent(event, false);
}

void GUIManager::ProcessEventForCursorFlash(const InputEvent& event)
{
    if (!IsDisplay(event.displayIndex))
        return;
    if (event.type != IMGUI::kMouseDown && event.type != IMGUI::kMouseUp && event.type != IMGUI::kKeyDown)
        return;
    if (const TimeManager* time = GetTimeManagerPtr())
        m_LastInputEventTime[event.displayIndex] = (float)time->GetRealtime();
}

float GUIManager::GetCursorFlashTime(int displayIndex) const
{
    return IsDisplay(displayIndex) ? m_LastInputEventTime[displayIndex] : 0.0f;
}

void GUIManager::SetDidGUIWindowsEatLastEvent(bool eaten, int displayIndex)
{
    if (IsDisplay(displayIndex))
        m_DidGUIWindowsEatLastEvent[displayIndex] = eaten;
}

bool GUIManager::CallBehaviour(int instanceID, int layoutType, int displayIndex)
{
    Behaviour* behaviour = m_Calls->behaviourOf(instanceID);
    return behaviour != nullptr && m_Calls->doGUI(behaviour, layoutType, 0, displayIndex);
}

std::vector<int> GUIManager::CollectBehaviours(Behaviour* dialog, int displayIndex, bool& used)
{
    // A pending authorization request: its dialog is drawn alone, as a layout behaviour.
    if (dialog != nullptr)
        return std::vector<int>{m_Calls->instanceID(dialog)};
    std::vector<int> layoutBehaviours;
    // A behaviour removed during the visit is skipped, one added during it waits for the next event.
    SafeIterator<BehaviourListNode> it(m_GUIScripts);
    while (BehaviourListNode* node = it.Next())
    {
        Behaviour* behaviour = node->GetData();
        if ((m_Calls->displayMask(behaviour) & (1 << displayIndex)) == 0)
            continue;
        if (m_Calls->usesGUILayout(behaviour))
            layoutBehaviours.push_back(m_Calls->instanceID(behaviour));
        else if (!used)
            used = m_Calls->doGUI(behaviour, 0, 0, displayIndex);
    }
    return layoutBehaviours;
}

// The windows' layout pass frames the behaviours': the ones they declare survive it.
void GUIManager::RunLayoutPass(GUIState& state, const std::vector<int>& layoutBehaviours, bool modal)
{
    InputEvent& event = *state.m_CurrentEvent;
    const int incomingType = event.type;
    event.type = IMGUI::kLayout;
    IMGUI::BeginWindows(state, true, !modal);
    for (int instanceID : layoutBehaviours)
    {
        // Destroyed by an earlier call of this pass: it takes no place in the order.
        Behaviour* behaviour = m_Calls->behaviourOf(instanceID);
        if (behaviour == nullptr)
            continue;
        m_Calls->doGUI(behaviour, 1, 0, state.m_DisplayIndex);
        // The depth the behaviour's layout call set (GUI.depth, 1 unless it changed it).
        m_SortedScripts.push_back(SortedScript{state.m_OnGUIState.m_Depth, instanceID});
    }
    EndWindowsFramed(state, modal);
    // Equal depths keep the order of the behaviour list.
    std::stable_sort(m_SortedScripts.begin(), m_SortedScripts.end(),
                     [](const SortedScript& a, const SortedScript& b) { return a.depth < b.depth; });
    event.type = incomingType;
}

void GUIManager::EndWindowsFramed(GUIState& state, bool modal)
{
    InputEvent& event = *state.m_CurrentEvent;
    state.m_GUIClipState.BeginOnGUI(event);
    IMGUI::EndWindows(state, !modal);
    state.m_GUIClipState.EndOnGUI(event);
}

// The windows take the event before the first behaviour of depth 1 or more (or before the last
// one), and before every behaviour while a modal window is up.
bool GUIManager::DispatchInput(GUIState& state, int incomingType, bool used, bool modal)
{
    state.m_MouseUsed = m_MouseUsed;
    bool windowsDone = false;
    for (size_t i = 0; i < m_SortedScripts.size() && !used; ++i)
    {
        const bool last = i + 1 == m_SortedScripts.size();
        const bool openWindows = !windowsDone && (modal || last || m_SortedScripts[i].depth >= 1);
        if (openWindows)
        {
            IMGUI::BeginWindows(state, true, !modal);
            windowsDone = true;
        }
        used = CallBehaviour(m_SortedScripts[i].instanceID, 1, state.m_DisplayIndex);
        if (openWindows)
            IMGUI::EndWindows(state, !modal);
    }
    // A click on empty space removes keyboard focus.
    if (incomingType == IMGUI::kMouseDown && !used)
        state.m_MultiFrameGUIState.m_KeyboardControl = 0;
    if (incomingType == IMGUI::kMouseDown || incomingType == IMGUI::kMouseUp)
        state.m_MouseUsed |= used;
    return used;
}

// The windows paint after the last behaviour of depth 1 or more: with the default depth above
// every behaviour; a behaviour of depth 0 or less paints over them.
void GUIManager::DispatchRepaint(GUIState& state, bool modal)
{
    state.m_MouseUsed = false;
    m_MouseUsed = false;
    IMGUI::BeginWindows(state, true, !modal);
    bool windowsPainted = false;
    // Highest depth first, so that lower depths paint on top.
    for (auto it = m_SortedScripts.rbegin(); it != m_SortedScripts.rend(); ++it)
    {
        CallBehaviour(it->instanceID, 1, state.m_DisplayIndex);
        const auto next = it + 1;
        if (!windowsPainted && (next == m_SortedScripts.rend() || next->depth <= 0))
        {
            EndWindowsFramed(state, modal);
            windowsPainted = true;
        }
    }
    if (modal)
    {
        InputEvent& event = *state.m_CurrentEvent;
        state.m_GUIClipState.BeginOnGUI(event);
        IMGUI::RepaintModalWindow(state);
        state.m_GUIClipState.EndOnGUI(event);
    }
}

// Tab cycles within the focused window when one has focus, else over the behaviours.
void GUIManager::CycleFocus(GUIState& state, int tabDirection)
{
    std::vector<IDList*> lists;
    if (IMGUI::GUIWindow* focused = IMGUI::GetFocusedWindow(state))
        lists.push_back(&focused->m_ObjectGUIState.m_IDList);
    else
        for (const SortedScript& script : m_SortedScripts)
            if (Behaviour* behaviour = m_Calls->behaviourOf(script.instanceID))
                lists.push_back(&m_Calls->getObjectGUIState(behaviour).m_IDList);
    state.CycleKeyboardFocus(lists, tabDirection > 0);
}

void GUIManager::DoGUIEvent(InputEvent& event, bool isInputEvent)
{
    const int display = event.displayIndex;
    if (!IsDisplay(display))
    {
        ErrorString("GUI event for a display outside 0 to 7 is not dispatched");
        return;
    }
    GUIState& state = GetSpecificGUIState(display);
    state.SetEvent(event);
    if (!GUIStatePushDisplayIndex(display))
        return;
    GUIKeyboardState& keyboard = m_KeyboardState[display];
    keyboard.LoadIntoGUIState(state);
    state.BeginFrame(1.0f);
    InputEvent& current = *state.m_CurrentEvent;

    Behaviour* dialog = m_Calls != nullptr && m_Calls->authorizationDialog != nullptr ? m_Calls->authorizationDialog() : nullptr;
    if (m_Calls == nullptr || (dialog == nullptr && m_GUIScripts.empty()))
    {
        keyboard.SaveFromGUIState(state);
        keyboard.EndFrame();
        m_MouseUsed = false;
        GUIStatePopDisplayIndex();
        return;
    }
    if (IsCursorLocked())
        current.mousePosition = Vector2f(kLockedMousePosition, kLockedMousePosition);
    const int incomingType = current.type;
    const int tabDirection = TabDirection(current);

    bool used = false;
    const std::vector<int> layoutBehaviours = CollectBehaviours(dialog, display, used);
    const bool modal = IMGUI::HasModalWindow(state);
    m_SortedScripts.clear();
    if (!layoutBehaviours.empty())
        RunLayoutPass(state, layoutBehaviours, modal);
    if (isInputEvent)
        used = DispatchInput(state, incomingType, used, modal);
    else
        DispatchRepaint(state, modal);
    if (tabDirection != 0 && !used && !m_SortedScripts.empty())
        CycleFocus(state, tabDirection);

    keyboard.SaveFromGUIState(state);
    keyboard.EndFrame();
    m_MouseUsed = state.m_MouseUsed;
    // A control took the mouse: the objects behind it get no mouse messages this frame.
    if (m_MouseUsed)
        SetScriptMouseMoved();
    event.type = current.type;
    GUIStatePopDisplayIndex();
}
