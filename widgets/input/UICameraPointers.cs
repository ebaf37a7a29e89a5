using System.Collections.Generic;
using VuzerAroved;

// Touches and the mouse, and the press, drag and release of the pointer being processed.
public partial class UICamera
{
    const int TouchBegan = 0;
    const int TouchEnded = 3;
    const int TouchCanceled = 4;

    // Without multi-touch every touch is pointer 1 and only the first touch of a frame counts.
    public void ProcessTouches()
    {
        currentScheme = ControlScheme.Touch;
        for (int i = 0; i < Input.touchCount; ++i)
        {
            Touch touch = Input.GetTouch(i);
            ProcessOneTouch(touch);
            if (!allowMultiTouch)
                break;
        }
        if (Input.touchCount == 0 && useMouse)
            ProcessMouse();
    }

    void ProcessOneTouch(Touch touch)
    {
        int phase = (int)touch.phase;
        currentTouchID = allowMultiTouch ? touch.fingerId : 1;
        currentTouch = GetTouch(currentTouchID);
        bool pressed = phase == TouchBegan || currentTouch.touchBegan;
        bool unpressed = phase == TouchEnded || phase == TouchCanceled;
        currentTouch.touchBegan = false;
        currentTouch.delta = pressed ? Vector2.zero : touch.position - currentTouch.pos;
        currentTouch.pos = touch.position;
        HoverAt(currentTouch.pos);
        if (!currentTouch.ignored)
            currentTouch.ignored = !CheckNewTouch(hoveredObject, currentTouchID);
        if (!currentTouch.ignored)
        {
            MoveCurrentTouchToHovered(pressed);
            if (touch.tapCount > 1)
                currentTouch.clickTime = RealTime.time;
            ProcessTouch(pressed, unpressed);
        }
        if (unpressed)
            RemoveTouch(currentTouchID);
        currentTouch.last = null;
        currentTouch = null;
    }

    // The current touch now lies over the hovered object. A press keeps the camera it began
    // under; while held, events go on through that camera.
    static void MoveCurrentTouchToHovered(bool pressed)
    {
        currentTouch.last = currentTouch.current;
        currentTouch.current = hoveredObject;
        lastTouchPosition = currentTouch.pos;
        if (pressed)
            currentTouch.pressedCam = currentCamera;
        else if (currentTouch.pressed != null)
            currentCamera = currentTouch.pressedCam;
    }

    // A failed raycast hovers the fall-through object, else the generic handler.
    static void HoverAt(Vector2 pos)
    {
        if (!Raycast(pos))
            hoveredObject = fallThrough;
        if (hoveredObject == null)
            hoveredObject = genericEventHandler;
    }

    // A second finger on an object another finger already holds is dropped for its whole life.
    static bool CheckNewTouch(GameObject go, int id)
    {
        foreach (KeyValuePair<int, MouseOrTouch> touch in mTouches)
            if (touch.Key != id && touch.Value.current == go)
                return false;
        return true;
    }

    // Drives pointer 1 from mouse button 0 as if it were a touch.
    public void ProcessFakeTouches()
    {
        bool pressed = Input.GetMouseButtonDown(0);
        bool unpressed = Input.GetMouseButtonUp(0);
        bool held = Input.GetMouseButton(0);
        if (!pressed && !unpressed && !held)
            return;
        currentTouchID = 1;
        currentTouch = mMouse[0];
        currentTouch.touchBegan = pressed;
        Vector2 pos = Input.mousePosition;
        currentTouch.delta = pressed ? Vector2.zero : pos - currentTouch.pos;
        currentTouch.pos = pos;
        HoverAt(pos);
        MoveCurrentTouchToHovered(pressed);
        ProcessTouch(pressed, unpressed);
        if (unpressed)
            RemoveTouch(currentTouchID);
        currentTouch.last = null;
        currentTouch = null;
    }

    // A resting, unpressed mouse is raycast at most every 0.02 seconds.
    public void ProcessMouse()
    {
        Vector2 mouse = Input.mousePosition;
        lastTouchPosition = mouse;
        mMouse[0].delta = mouse - mMouse[0].pos;
        mMouse[0].pos = mouse;
        for (int i = 1; i < MouseButtons; ++i)
        {
            mMouse[i].pos = mMouse[0].pos;
            mMouse[i].delta = mMouse[0].delta;
        }
        float moved = mMouse[0].delta.sqrMagnitude;
        bool isPressed = false, justPressed = false;
        for (int i = 0; i < MouseButtons; ++i)
        {
            if (Input.GetMouseButtonDown(i))
            {
                currentScheme = ControlScheme.Mouse;
                justPressed = true;
                isPressed = true;
            }
            else if (Input.GetMouseButton(i))
            {
                currentScheme = ControlScheme.Mouse;
                isPressed = true;
            }
        }
        if (isPressed || moved > MovedSquared || mNextRaycast < RealTime.time)
        {
            mNextRaycast = RealTime.time + RestingRaycastInterval;
            HoverAt(mouse);
            for (int i = 0; i < MouseButtons; ++i)
                mMouse[i].current = hoveredObject;
        }
        bool highlightChanged = mMouse[0].last != mMouse[0].current;
        if (highlightChanged)
            currentScheme = ControlScheme.Mouse;
        UpdateMouseHover(isPressed, justPressed, moved, highlightChanged);
        ProcessMouseButtons();
        if (!isPressed && highlightChanged)
        {
            currentScheme = ControlScheme.Mouse;
            mTooltipTime = RealTime.time + tooltipDelay;
            hoverTarget = mMouse[0].current;
            Notify(hoverTarget, "OnHover", true);
        }
        mMouse[0].last = mMouse[0].current;
        for (int i = 1; i < MouseButtons; ++i)
            mMouse[i].last = mMouse[0].last;
    }

    void UpdateMouseHover(bool isPressed, bool justPressed, float moved, bool highlightChanged)
    {
        if (!isPressed)
        {
            if (moved > MovedSquared && (highlightChanged || !stickyTooltip))
            {
                if (mTooltipTime != 0f)
                    mTooltipTime = RealTime.time + tooltipDelay;
                else
                    HideTooltip();
            }
            HoverOff(highlightChanged);
        }
        else
        {
            mTooltipTime = 0f;
            if (justPressed)
                HoverOff(highlightChanged);
        }
    }

    void HoverOff(bool highlightChanged)
    {
        if (hoverTarget == null || !highlightChanged)
            return;
        currentScheme = ControlScheme.Mouse;
        HideTooltip();
        Notify(hoverTarget, "OnHover", false);
        hoverTarget = null;
    }

    void ProcessMouseButtons()
    {
        for (int i = 0; i < MouseButtons; ++i)
        {
            bool pressed = Input.GetMouseButtonDown(i);
            bool unpressed = Input.GetMouseButtonUp(i);
            if (pressed || unpressed)
                currentScheme = ControlScheme.Mouse;
            currentTouch = mMouse[i];
            currentTouchID = -1 - i;
            currentKey = (KeyCode)(FirstMouseKey + i);
            if (pressed)
                currentTouch.pressedCam = currentCamera;
            else if (currentTouch.pressed != null)
                currentCamera = currentTouch.pressedCam;
            ProcessTouch(pressed, unpressed);
            currentKey = KeyCode.None;
        }
        currentTouch = null;
    }

    // The thresholds come from the scheme at entry: the mouse's or the touch screen's.
    public void ProcessTouch(bool pressed, bool unpressed)
    {
        bool isMouse = currentScheme == ControlScheme.Mouse;
        float drag = isMouse ? mouseDragThreshold : touchDragThreshold;
        float click = isMouse ? mouseClickThreshold : touchClickThreshold;
        drag *= drag;
        click *= click;
        if (pressed)
            Press();
        else if (currentTouch.pressed != null)
            Move(drag, click);
        if (unpressed)
            Release(isMouse, drag);
    }

    void Press()
    {
        HideTooltip();
        currentTouch.pressStarted = true;
        Notify(currentTouch.pressed, "OnPress", false);
        currentTouch.pressed = currentTouch.current;
        currentTouch.dragged = currentTouch.current;
        currentTouch.clickNotification = ClickNotification.BasedOnDelta;
        currentTouch.totalDelta = Vector2.zero;
        currentTouch.dragStarted = false;
        Notify(currentTouch.pressed, "OnPress", true);
        if (currentTouch.pressed != mCurrentSelection)
        {
            HideTooltip();
            currentScheme = ControlScheme.Touch;
            selectedObject = currentTouch.pressed;
        }
    }

    // A pointer that leaves its object before moving the drag threshold starts a drag at once.
    void Move(float drag, float click)
    {
        if (currentTouch.delta.sqrMagnitude == 0f && currentTouch.last == currentTouch.current)
            return;
        currentTouch.totalDelta += currentTouch.delta;
        float mag = currentTouch.totalDelta.sqrMagnitude;
        bool justStarted = false;
        if (!currentTouch.dragStarted && currentTouch.last != currentTouch.current)
        {
            currentTouch.dragStarted = true;
            currentTouch.delta = currentTouch.totalDelta;
            isDragging = true;
            Notify(currentTouch.dragged, "OnDragStart", null);
            Notify(currentTouch.last, "OnDragOver", currentTouch.dragged);
            isDragging = false;
        }
        else if (!currentTouch.dragStarted && drag < mag)
        {
            justStarted = true;
            currentTouch.dragStarted = true;
            currentTouch.delta = currentTouch.totalDelta;
        }
        if (currentTouch.dragStarted)
            Drag(justStarted, mag, click);
    }

    void Drag(bool justStarted, float mag, float click)
    {
        HideTooltip();
        isDragging = true;
        ClickNotification notification = currentTouch.clickNotification;
        if (justStarted)
        {
            Notify(currentTouch.dragged, "OnDragStart", null);
            Notify(currentTouch.current, "OnDragOver", currentTouch.dragged);
        }
        else if (currentTouch.last != currentTouch.current)
        {
            Notify(currentTouch.last, "OnDragOut", currentTouch.dragged);
            Notify(currentTouch.current, "OnDragOver", currentTouch.dragged);
        }
        Notify(currentTouch.dragged, "OnDrag", currentTouch.delta);
        currentTouch.last = currentTouch.current;
        isDragging = false;
        if (notification == ClickNotification.None)
            currentTouch.clickNotification = ClickNotification.None;
        else if (currentTouch.clickNotification == ClickNotification.BasedOnDelta && click < mag)
            currentTouch.clickNotification = ClickNotification.None;
    }

    void Release(bool isMouse, float drag)
    {
        currentTouch.pressStarted = false;
        HideTooltip();
        if (currentTouch.pressed == null)
            return;
        if (currentTouch.dragStarted)
        {
            Notify(currentTouch.last, "OnDragOut", currentTouch.dragged);
            Notify(currentTouch.dragged, "OnDragEnd", null);
        }
        Notify(currentTouch.pressed, "OnPress", false);
        if (isMouse)
            Notify(currentTouch.current, "OnHover", true);
        hoverTarget = currentTouch.current;
        if (IsClickCandidate(drag))
            Click();
        else if (currentTouch.dragStarted)
            Notify(currentTouch.current, "OnDrop", currentTouch.dragged);
        currentTouch.dragStarted = false;
        currentTouch.pressed = null;
        currentTouch.dragged = null;
    }

    bool IsClickCandidate(float drag)
    {
        if (currentTouch.dragged == currentTouch.current)
            return true;
        return currentScheme != ControlScheme.Controller &&
               currentTouch.clickNotification != ClickNotification.None &&
               currentTouch.totalDelta.sqrMagnitude < drag;
    }

    // Within 0.35 s of the previous click it is a double click too.
    void Click()
    {
        SelectNow(currentTouch.pressed);
        if (currentTouch.clickNotification == ClickNotification.None || currentTouch.pressed != currentTouch.current)
            return;
        float time = RealTime.time;
        Notify(currentTouch.pressed, "OnClick", null);
        if (currentTouch.clickTime + DoubleClickInterval > time)
            Notify(currentTouch.pressed, "OnDoubleClick", null);
        currentTouch.clickTime = time;
    }
}
