using System.Collections;
using VuzerAroved;

// Delivering notifications by name, and the selection, changed at the end of the frame.
public partial class UICamera
{
    static bool mNotifying = false;
    // Counts selection requests, so a request cancelled by an immediate selection is dropped.
    static int mSelectionRequest = 0;

    // A notification raised while another is being delivered is dropped, not queued. The
    // generic handler gets a copy unless it is the target itself.
    public static void Notify(GameObject go, string funcName, object obj)
    {
        if (mNotifying)
            return;
        mNotifying = true;
        try
        {
            if (WidgetTools.GetActive(go))
            {
                go.SendMessage(funcName, obj, SendMessageOptions.DontRequireReceiver);
                if (genericEventHandler != null && genericEventHandler != go)
                    genericEventHandler.SendMessage(funcName, obj, SendMessageOptions.DontRequireReceiver);
            }
        }
        finally
        {
            mNotifying = false;
        }
    }

    public static GameObject selectedObject
    {
        get { return mCurrentSelection; }
        set { SetSelection(value, currentScheme); }
    }

    // A change already pending only gets a new target; otherwise the camera of the object's
    // layer applies it at the end of the frame.
    public static void SetSelection(GameObject go, ControlScheme scheme)
    {
        if (mNextSelection != null)
        {
            mNextSelection = go;
            return;
        }
        if (mCurrentSelection == go)
            return;
        mNextSelection = go;
        mNextScheme = scheme;
        if (list.size == 0)
            return;
        UICamera cam = (go != null) ? FindCameraForLayer(go.layer) : list.buffer[0];
        if (cam != null)
            cam.StartCoroutine(cam.ChangeSelection(++mSelectionRequest));
    }

    IEnumerator ChangeSelection(int request)
    {
        yield return new WaitForEndOfFrame();
        if (request == mSelectionRequest)
            ApplySelection();
    }

    void ApplySelection()
    {
        Notify(mCurrentSelection, "OnSelect", false);
        GameObject go = mNextSelection;
        mNextSelection = null;
        Select(go, mNextScheme);
    }

    // The new selection is reported with this camera as `current`; what was current before
    // (the camera whose frame is running, for a selection made at once) is current again after.
    void Select(GameObject go, ControlScheme scheme)
    {
        mCurrentSelection = go;
        if (go == null)
        {
            inputHasFocus = false;
            return;
        }
        UICamera previous = current;
        current = this;
        currentCamera = cachedCamera;
        currentScheme = scheme;
        inputHasFocus = go.GetComponent<UIInput>() != null;
        try
        {
            Notify(go, "OnSelect", true);
        }
        finally
        {
            current = previous;
        }
    }

    // The selection of a click candidate changes at once and cancels a change still pending, so
    // a press and release within one frame leave the object selected rather than deselected
    // at the end of the frame. Nobody else deselects the old object then: it is told here,
    // and the focus and scheme change as the pending change would have changed them. The
    // camera of the object's layer reports it, as it would have; the pointer's camera stays
    // current for the click that follows.
    void SelectNow(GameObject go)
    {
        bool pending = mNextSelection != null;
        mNextSelection = null;
        ++mSelectionRequest;
        if (mCurrentSelection == go)
            return;
        ControlScheme scheme = pending ? mNextScheme : currentScheme;
        Notify(mCurrentSelection, "OnSelect", false);
        UICamera cam = (go != null) ? FindCameraForLayer(go.layer) : null;
        if (cam == null)
            cam = this;
        Camera pointerCamera = currentCamera;
        cam.Select(go, scheme);
        currentCamera = pointerCamera;
    }

    // Forgets the pointer and selection state between runs of a suite.
    public static void ResetState()
    {
        mCurrentSelection = null;
        mNextSelection = null;
        inputHasFocus = false;
        mTouches.Clear();
        for (int i = 0; i < MouseButtons; ++i)
            mMouse[i] = new MouseOrTouch();
        controller = new MouseOrTouch();
        hoveredObject = null;
        hoverTarget = null;
        fallThrough = null;
        genericEventHandler = null;
        currentTouch = null;
        mNotifying = false;
        mNextEvent = 0f;
    }
}
