/*
 * Keeps one GUI state per display in a table and carries that state through an event. SetEvent
 * stores the event, BeginOnGUI attaches a behaviour's record and resets the drawing settings,
 * GetControlID takes ids from that record, and EndOnGUI detaches it. The current event is either
 * owned by the state or borrowed from the script side, and m_OwnsCurrentEvent decides who frees
 * it. The global lookups choose a state through the display-index stack, so InitGUIState must have
 * run for a display before its state is used by reference.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIStateDisplayIndex.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int kDisplayCount = 8;
// A null entry means the display has no state; the init, cleanup and find functions test for it.
GUIState* gGUIStates[kDisplayCount] = {};

bool IsDisplay(int displayIndex)
{
    return displayIndex >= 0 && displayIndex < kDisplayCount;
}
}

void MultiFrameGUIState::AddNamedControl(const std::string& name, int id, int windowID)
{
    if (m_NamedControls == nullptr)
        m_NamedControls = DERUD_NEW(IMGUI::NamedKeyControlList, kMemManager)();
    m_NamedControls->AddNamedControl(name, id, windowID);
}

void OnGUIState::EndOnGUI()
{
    // A name set after the last control would otherwise stick to the first control of the next
    // OnGUI.
    m_NameOfNextKeyboardControl.reset();
    m_MouseTooltip.reset();
    m_KeyTooltip.reset();
}

GUIState::GUIState(int displayIndex)
    : m_EternalGUIState(&GetEternalGUIState())
    , m_CurrentEvent(DERUD_NEW(InputEvent, kMemManager)())
    , m_OwnsCurrentEvent(true)
    , m_DisplayIndex(displayIndex)
{
    m_CurrentEvent->Init(displayIndex);
}

GUIState::~GUIState()
{
    // A borrowed event belongs to the script side, so only an event the state allocated is freed
    // here.
    if (m_OwnsCurrentEvent)
        DERUD_DELETE(m_CurrentEvent, kMemManager);
    if (m_MultiFrameGUIState.m_NamedControls != nullptr)
        DERUD_DELETE(m_MultiFrameGUIState.m_NamedControls, kMemManager);
}

void GUIState::SetEvent(const InputEvent& event)
{
    // The script side's master event becomes this display's current event first, so that
    // Event.current and the native current event are one object.
    const IMGUIScriptingClasses* classes = FindIMGUIScriptingClasses();
    if (classes != nullptr && classes->eventInternalMakeMasterEventCurrent)
    {
        // Invoked before the copy below because the call can change which event m_CurrentEvent
        // points at. Without the script method, the copy goes into the event the state already
        // has.
        ScriptingInvocation invocation(classes->eventInternalMakeMasterEventCurrent);
        invocation.arguments.AddInt(m_DisplayIndex);
        invocation.Invoke();
    }
    *m_CurrentEvent = event;
}

void GUIState::Internal_SetManagedEvent(InputEvent* event)
{
    // Passing the current event again must change nothing: going on would free an owned event and
    // then keep pointing at it.
    if (event == m_CurrentEvent)
        return;
    if (m_OwnsCurrentEvent)
        DERUD_DELETE(m_CurrentEvent, kMemManager);
    m_CurrentEvent = event;
    m_OwnsCurrentEvent = false;
}

void GUIState::ForgetManagedEvent(const InputEvent* event)
{
    if (event != m_CurrentEvent || m_OwnsCurrentEvent)
        return;
    // The copy is made while the event is still alive, and the state owns it from here on, so the
    // destructor or the next managed event frees it.
    m_CurrentEvent = DERUD_NEW(InputEvent, kMemManager)(*event);
    m_OwnsCurrentEvent = true;
}

void GUIState::BeginFrame(float pixelsPerPoint)
{
    m_PixelsPerPoint = pixelsPerPoint;
    // The clip state keeps its own scale, so both are set together to stay equal.
    m_GUIClipState.SetPixelsPerPoint(pixelsPerPoint);
}

void GUIState::BeginOnGUI(ObjectGUIState& objectState)
{
    m_ObjectGUIState = &objectState;
    // Each OnGUI starts from white, enabled, unchanged and depth 1, so nothing a previous
    // behaviour set leaks in. m_ShowKeyboardControl is not among the reset settings and carries
    // over.
    m_OnGUIState.m_Color = m_OnGUIState.m_BackgroundColor = m_OnGUIState.m_ContentColor = ColorRGBAf(1, 1, 1, 1);
    m_OnGUIState.m_Enabled = true;
    m_OnGUIState.m_Changed = false;
    m_OnGUIState.m_Depth = 1;
    objectState.m_IDList.BeginOnGUI();
    ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    m_OnGUIState.EndOnGUI();
    // Only the record is detached; colours, depth and the changed flag stay readable until the
    // next BeginOnGUI.
    m_ObjectGUIState = nullptr;
    --m_OnGUIDepth;
}

template<class... Rect>
int GUIState::GetControlIDImpl(int hint, int focusType, const Rect&... rect)
{
    // This path returns before the name handling, so a pending control name is not consumed by an
    // id taken without a record.
    if (m_ObjectGUIState == nullptr)
        return m_EternalGUIState->NextUniqueID();
    const int id = m_ObjectGUIState->m_IDList.GetNext(*this, hint, focusType, rect...);
    // A passive control leaves the pending name waiting: with a name set, then a passive label,
    // then a text field that can take focus, the field gets the name.
    if (focusType == kFocusPassive)
        return id;
    if (m_OnGUIState.m_NameOfNextKeyboardControl)
    {
        const IMGUI::GUIWindowState* windows = m_MultiFrameGUIState.m_Windows.get();
        const IMGUI::GUIWindow* window = windows != nullptr ? windows->m_CurrentWindow : nullptr;
        m_MultiFrameGUIState.AddNamedControl(*m_OnGUIState.m_NameOfNextKeyboardControl, id,
                                             window != nullptr ? window->m_ID : -1);
        // Cleared once used, so two controls in a row never share one name.
        m_OnGUIState.ClearNameOfNextKeyboardControl();
    }
    return id;
}

int GUIState::GetControlID(int hint, int focusType)
{
    return GetControlIDImpl(hint, focusType);
}

int GUIState::GetControlID(int hint, int focusType, const RectT<float>& rect)
{
    return GetControlIDImpl(hint, focusType, rect);
}

std::string GUIState::GetNameOfFocusedControl() const
{
    const IMGUI::NamedKeyControlList* names = m_MultiFrameGUIState.m_NamedControls;
    return names != nullptr ? names->GetNameOfControl(m_MultiFrameGUIState.m_KeyboardControl) : std::string();
}

void GUIState::FocusKeyboardControl(const std::string& name)
{
    // Before any control was named there is no list, and every name then counts as unknown.
    const IMGUI::NamedKeyControlList* names = m_MultiFrameGUIState.m_NamedControls;
    const IMGUI::NamedControl* control = names != nullptr ? names->GetControlNamed(name) : nullptr;
    m_MultiFrameGUIState.m_KeyboardControl = control != nullptr ? control->ID : 0;
    // The window holding the control takes focus with it (-1: none).
    if (m_MultiFrameGUIState.m_Windows != nullptr)
        m_MultiFrameGUIState.m_Windows->FocusWindow(control != nullptr ? control->windowID : -1);
}

void InitGUIState(int displayIndex)
{
    // A second call for the same display keeps the existing state, so references to it stay valid.
    if (!IsDisplay(displayIndex) || gGUIStates[displayIndex] != nullptr)
        return;
    gGUIStates[displayIndex] = DERUD_NEW(GUIState, kMemManager)(displayIndex);
}

void CleanupGUIState(int displayIndex)
{
    if (!IsDisplay(displayIndex) || gGUIStates[displayIndex] == nullptr)
        return;
    DERUD_DELETE(gGUIStates[displayIndex], kMemManager);
    // Emptying the entry makes FindGUIState answer null and lets InitGUIState build a new state
    // later.
    gGUIStates[displayIndex] = nullptr;
}

void ForgetObjectGUIState(const ObjectGUIState& objectState)
{
    // Goes over every display without stopping at the first match, since nested events can leave
    // several states on the same record.
    for (GUIState* state : gGUIStates)
        if (state != nullptr && state->m_ObjectGUIState == &objectState)
            state->m_ObjectGUIState = nullptr;
}

GUIState& GetSpecificGUIState(int displayIndex)
{
    // An index outside the eight displays reaches display 0 rather than memory beyond the table.
    AssertMsg(IsDisplay(displayIndex), "GUI state asked for a display outside 0 to 7");
    // The chosen entry must already exist, as it is dereferenced without a null test; FindGUIState
    // is the lookup for callers that may run earlier.
    return *gGUIStates[IsDisplay(displayIndex) ? displayIndex : 0];
}

GUIState* FindGUIState(int displayIndex)
{
    return IsDisplay(displayIndex) ? gGUIStates[displayIndex] : nullptr;
}

GUIState* FindCurrentGUIState()
{
    return FindGUIState(GetGUIStateCurrentDisplayIndex());
}

GUIState& GetGUIState()
{
    return GetSpecificGUIState(GetGUIStateCurrentDisplayIndex());
}
