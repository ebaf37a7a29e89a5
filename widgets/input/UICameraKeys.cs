using System.Collections.Generic;
using VuzerAroved;

// Input that does not come from a pointer: submit keys press the selected object, cancel keys
// clear the selection, arrows, W/A/S/D, Tab and the joystick axes reach it as OnKey; the
// scroll wheel and the tooltip go to the hovered object. Also the screen-size watch and the
// release of every held pointer when the application pauses or resumes.
public partial class UICamera
{
    // An axis past this counts as a step, repeated at most every AxisRepeat seconds.
    const float AxisStep = 0.75f;
    const float AxisRepeat = 0.25f;
    // The message roots broadcast when the screen size changed.
    public const string LayoutRefreshMessage = "UpdateAnchors";

    static float mNextEvent = 0f;

    // Steps of the frame driver after the pointers: cancel-key deselection, keys and
    // controller for the selected object, then the wheel and the tooltip.
    void ProcessKeysAndHover()
    {
        if (useMouse && mCurrentSelection != null)
            CancelSelection();
        if (mCurrentSelection == null)
            inputHasFocus = false;
        else
            ProcessOthers();
        if (useMouse && hoverTarget != null)
            ScrollAndTooltip();
    }

    void CancelSelection()
    {
        KeyCode cancel = KeyCode.None;
        if (cancelKey0 != KeyCode.None && Input.GetKeyDown(cancelKey0))
            cancel = cancelKey0;
        else if (cancelKey1 != KeyCode.None && Input.GetKeyDown(cancelKey1))
            cancel = cancelKey1;
        if (cancel == KeyCode.None)
            return;
        currentScheme = ControlScheme.Controller;
        currentKey = cancel;
        selectedObject = null;
    }

    void ScrollAndTooltip()
    {
        float scroll = !string.IsNullOrEmpty(scrollAxisName) ? Input.GetAxis(scrollAxisName) : 0f;
        if (scroll != 0f)
            Notify(hoverTarget, "OnScroll", scroll);
        if (showTooltips && mTooltipTime != 0f &&
            (mTooltipTime < RealTime.time || Input.GetKey(KeyCode.LeftShift) || Input.GetKey(KeyCode.RightShift)))
        {
            tooltipObject = hoverTarget;
            ShowTooltip(true);
        }
    }

    // The key and controller step for the selected object. Either cancel key is reported as
    // Escape, whatever its own code; arrows and axes do not set currentKey.
    public void ProcessOthers()
    {
        currentTouchID = ControllerTouchID;
        currentTouch = controller;
        bool submitKeyDown = false, submitKeyUp = false;
        ReadSubmitKeys(ref submitKeyDown, ref submitKeyUp);
        if (submitKeyDown || submitKeyUp)
        {
            currentScheme = ControlScheme.Controller;
            currentTouch.last = currentTouch.current;
            currentTouch.current = mCurrentSelection;
            ProcessTouch(submitKeyDown, submitKeyUp);
            currentTouch.last = null;
        }
        SendDirections();
        if (useKeyboard && Input.GetKeyDown(KeyCode.Tab))
            SendKey(KeyCode.Tab, KeyCode.Tab);
        if (cancelKey0 != KeyCode.None && Input.GetKeyDown(cancelKey0))
            SendKey(cancelKey0, KeyCode.Escape);
        if (cancelKey1 != KeyCode.None && Input.GetKeyDown(cancelKey1))
            SendKey(cancelKey1, KeyCode.Escape);
        currentTouch = null;
        currentKey = KeyCode.None;
    }

    void ReadSubmitKeys(ref bool down, ref bool up)
    {
        if (submitKey0 != KeyCode.None && Input.GetKeyDown(submitKey0)) { currentKey = submitKey0; down = true; }
        if (submitKey1 != KeyCode.None && Input.GetKeyDown(submitKey1)) { currentKey = submitKey1; down = true; }
        if (submitKey0 != KeyCode.None && Input.GetKeyUp(submitKey0)) { currentKey = submitKey0; up = true; }
        if (submitKey1 != KeyCode.None && Input.GetKeyUp(submitKey1)) { currentKey = submitKey1; up = true; }
    }

    // A keyboard step and an opposite axis step in one frame cancel out. While a text input has
    // the focus its letters are typed, not steps: only the arrow keys move.
    void SendDirections()
    {
        int vertical = 0, horizontal = 0;
        if (useKeyboard && inputHasFocus)
        {
            vertical = GetDirection(KeyCode.UpArrow, KeyCode.DownArrow);
            horizontal = GetDirection(KeyCode.RightArrow, KeyCode.LeftArrow);
        }
        else if (useKeyboard)
        {
            vertical = GetDirection(KeyCode.W, KeyCode.UpArrow, KeyCode.S, KeyCode.DownArrow);
            horizontal = GetDirection(KeyCode.D, KeyCode.RightArrow, KeyCode.A, KeyCode.LeftArrow);
        }
        if (useController)
        {
            if (!string.IsNullOrEmpty(verticalAxisName))
                vertical += GetDirection(verticalAxisName);
            if (!string.IsNullOrEmpty(horizontalAxisName))
                horizontal += GetDirection(horizontalAxisName);
        }
        if (vertical != 0)
        {
            currentScheme = ControlScheme.Controller;
            Notify(mCurrentSelection, "OnKey", vertical > 0 ? KeyCode.UpArrow : KeyCode.DownArrow);
        }
        if (horizontal != 0)
        {
            currentScheme = ControlScheme.Controller;
            Notify(mCurrentSelection, "OnKey", horizontal > 0 ? KeyCode.RightArrow : KeyCode.LeftArrow);
        }
    }

    void SendKey(KeyCode key, KeyCode reported)
    {
        currentKey = key;
        currentScheme = ControlScheme.Controller;
        Notify(mCurrentSelection, "OnKey", reported);
    }

    public static int GetDirection(KeyCode up, KeyCode down)
    {
        if (Input.GetKeyDown(up))
            return 1;
        if (Input.GetKeyDown(down))
            return -1;
        return 0;
    }

    public static int GetDirection(KeyCode up0, KeyCode up1, KeyCode down0, KeyCode down1)
    {
        if (Input.GetKeyDown(up0) || Input.GetKeyDown(up1))
            return 1;
        if (Input.GetKeyDown(down0) || Input.GetKeyDown(down1))
            return -1;
        return 0;
    }

    // The delay is shared by both axes; the first step comes at once.
    public static int GetDirection(string axis)
    {
        float time = RealTime.time;
        if (mNextEvent >= time || string.IsNullOrEmpty(axis))
            return 0;
        float val = Input.GetAxis(axis);
        if (val > AxisStep)
        {
            mNextEvent = time + AxisRepeat;
            return 1;
        }
        if (val < -AxisStep)
        {
            mNextEvent = time + AxisRepeat;
            return -1;
        }
        return 0;
    }

    // Each handler hears of a new screen size once, in the first frame that sees it.
    void LateUpdate()
    {
        if (!handlesEvents)
            return;
        int w = Screen.width;
        int h = Screen.height;
        if (w == mWidth && h == mHeight)
            return;
        mWidth = w;
        mHeight = h;
        UIRoot.Broadcast(LayoutRefreshMessage);
        if (onScreenResize != null)
            onScreenResize();
    }

    // Pause and resume alike: every held object gets its release, and no click.
    void OnApplicationPause(bool paused)
    {
        MouseOrTouch prev = currentTouch;
        if (useTouch)
            ReleaseTouches();
        if (useMouse)
        {
            for (int i = 0; i < MouseButtons; ++i)
            {
                if (mMouse[i].pressed == null)
                    continue;
                currentTouch = mMouse[i];
                currentScheme = ControlScheme.Mouse;
                currentTouchID = -1 - i;
                currentKey = (KeyCode)(FirstMouseKey + i);
                currentTouch.clickNotification = ClickNotification.None;
                ProcessTouch(false, true);
            }
        }
        if (useController && controller.pressed != null)
        {
            currentTouch = controller;
            currentScheme = ControlScheme.Controller;
            currentTouchID = ControllerTouchID;
            currentTouch.last = currentTouch.current;
            currentTouch.current = mCurrentSelection;
            currentTouch.clickNotification = ClickNotification.None;
            ProcessTouch(false, true);
            currentTouch.last = null;
        }
        currentTouch = prev;
    }

    void ReleaseTouches()
    {
        List<int> ids = new List<int>();
        foreach (KeyValuePair<int, MouseOrTouch> touch in mTouches)
        {
            if (touch.Value.pressed == null)
                continue;
            currentTouch = touch.Value;
            currentScheme = ControlScheme.Touch;
            currentTouchID = touch.Key;
            currentTouch.clickNotification = ClickNotification.None;
            ProcessTouch(false, true);
            ids.Add(touch.Key);
        }
        for (int i = 0; i < ids.Count; ++i)
            RemoveTouch(ids[i]);
    }
}
