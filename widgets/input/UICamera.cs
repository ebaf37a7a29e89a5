using System.Collections;
using System.Collections.Generic;
using VuzerAroved;

// The toolkit's input dispatcher, on every camera that renders widgets. Every event camera
// registers in one list ordered by camera depth; the first enabled and active one handles the
// input each frame, turning touches and the mouse into notifications sent by name to the
// objects under the pointer, and every camera of the list takes part in finding that object,
// the highest first. Main thread only: the class-wide state is shared by all cameras and by the
// receivers, and is valid only while a notification is being delivered.
[RequireComponent(typeof(Camera))]
public partial class UICamera : RezuZarozuzer
{
    public enum EventType
    {
        World3D = 0,
        UI3D = 1,
        World2D = 2,
        UI2D = 3,
    }

    public enum ControlScheme
    {
        Mouse = 0,
        Touch = 1,
        Controller = 2,
    }

    public enum ClickNotification
    {
        None = 0,
        Always = 1,
        BasedOnDelta = 2,
    }

    public delegate void OnCustomInput();
    public delegate void OnScreenResize();

    // One record per mouse button, per active touch, and one for the controller.
    public class MouseOrTouch
    {
        public Vector2 pos;
        public Vector2 delta;
        public Vector2 totalDelta;
        public Camera pressedCam;
        public GameObject last;
        public GameObject current;
        public GameObject pressed;
        public GameObject dragged;
        public float clickTime = 0f;
        public ClickNotification clickNotification = ClickNotification.Always;
        public bool touchBegan = true;
        public bool pressStarted = false;
        public bool dragStarted = false;
        public bool ignored = false;
    }

    public struct DepthEntry
    {
        public int depth;
        public RaycastHit hit;
        public Vector3 point;
        public GameObject go;
    }

    // Pointer identifiers of the mouse buttons are -1 - button; the controller's is this one.
    public const int ControllerTouchID = -100;
    const int MouseButtons = 3;
    const int FirstMouseKey = 323;
    const float DoubleClickInterval = 0.35f;
    const float RestingRaycastInterval = 0.02f;
    const float MovedSquared = 0.001f;
    const float VisibleAlpha = 0.001f;

    public static BetterList<UICamera> list = new BetterList<UICamera>();
    public static OnScreenResize onScreenResize;
    public static bool allowMultiTouch = false;
    public static OnCustomInput onCustomInput;
    public static bool showTooltips = true;
    public static Vector2 lastTouchPosition = Vector2.zero;
    public static Vector3 lastWorldPosition = Vector3.zero;
    public static RaycastHit lastHit;
    public static UICamera current = null;
    public static Camera currentCamera = null;
    public static ControlScheme currentScheme = ControlScheme.Mouse;
    public static int currentTouchID = -1;
    public static KeyCode currentKey = KeyCode.None;
    // The selected object carries a text input: keys then type rather than trigger bindings.
    public static bool inputHasFocus = false;
    public static MouseOrTouch currentTouch = null;
    public static GameObject genericEventHandler;
    public static GameObject fallThrough;
    public static GameObject hoverTarget;
    public static MouseOrTouch controller = new MouseOrTouch();
    public static bool isDragging = false;
    public static GameObject hoveredObject;

    static GameObject mCurrentSelection = null;
    static GameObject mNextSelection = null;
    static ControlScheme mNextScheme = ControlScheme.Controller;
    static MouseOrTouch[] mMouse = new MouseOrTouch[] { new MouseOrTouch(), new MouseOrTouch(), new MouseOrTouch() };
    static Dictionary<int, MouseOrTouch> mTouches = new Dictionary<int, MouseOrTouch>();
    static int mWidth = 0;
    static int mHeight = 0;

    public EventType eventType = EventType.UI3D;
    public LayerMask eventReceiverMask = -1;
    public bool debug = false;
    public bool useMouse = true;
    public bool useTouch = true;
    public bool useKeyboard = true;
    public bool useController = true;
    public bool stickyTooltip = true;
    public float tooltipDelay = 1f;
    public float mouseDragThreshold = 4f;
    public float mouseClickThreshold = 10f;
    public float touchDragThreshold = 40f;
    public float touchClickThreshold = 40f;
    public float rangeDistance = -1f;
    public string scrollAxisName = "Mouse ScrollWheel";
    public string verticalAxisName = "Vertical";
    public string horizontalAxisName = "Horizontal";
    public KeyCode submitKey0 = KeyCode.Return;
    public KeyCode submitKey1 = KeyCode.JoystickButton0;
    public KeyCode cancelKey0 = KeyCode.Escape;
    public KeyCode cancelKey1 = KeyCode.JoystickButton1;

    [System.NonSerialized] public GameObject tooltipObject;
    Camera mCam;
    float mTooltipTime = 0f;
    float mNextRaycast = 0f;

    public static bool stickyPress { get { return true; } }

    public static int screenWidth { get { return mWidth; } }
    public static int screenHeight { get { return mHeight; } }
    public float tooltipTime { get { return mTooltipTime; } }

    public static UICamera eventHandler
    {
        get
        {
            for (int i = 0; i < list.size; ++i)
            {
                UICamera cam = list.buffer[i];
                if (cam == null || !WidgetTools.GetActive(cam))
                    continue;
                return cam;
            }
            return null;
        }
    }

    public bool handlesEvents { get { return eventHandler == this; } }

    public static Camera mainCamera
    {
        get
        {
            UICamera mouse = eventHandler;
            return (mouse != null) ? mouse.cachedCamera : null;
        }
    }

    public Camera cachedCamera
    {
        get
        {
            if (mCam == null)
                mCam = GetComponent<Camera>();
            return mCam;
        }
    }

    // Only while playing; the list is re-sorted by camera depth after an addition.
    public bool AllowInputs
    {
        get { return list.Contains(this); }
        set
        {
            if (!Application.isPlaying)
                return;
            if (value)
            {
                if (!list.Contains(this))
                    list.Add(this);
                list.Sort(CompareFunc);
            }
            else
            {
                list.Remove(this);
            }
        }
    }

    // Highest camera depth first; equal depths keep their order (the list's sort is stable).
    static int CompareFunc(UICamera a, UICamera b)
    {
        if (a.cachedCamera.depth < b.cachedCamera.depth)
            return 1;
        if (a.cachedCamera.depth > b.cachedCamera.depth)
            return -1;
        return 0;
    }

    public static UICamera FindCameraForLayer(int layer)
    {
        int layerMask = 1 << layer;
        for (int i = 0; i < list.size; ++i)
        {
            UICamera cam = list.buffer[i];
            Camera uc = cam.cachedCamera;
            if (uc != null && (uc.cullingMask & layerMask) != 0)
                return cam;
        }
        return null;
    }

    public static Ray currentRay
    {
        get
        {
            return (currentCamera != null && currentTouch != null)
                ? currentCamera.ScreenPointToRay(currentTouch.pos) : new Ray();
        }
    }

    public static MouseOrTouch GetMouse(int button)
    {
        return mMouse[button];
    }

    // A negative id below the mouse buttons' (the controller's -100 and anything else) gives
    // the controller record instead of indexing past the three mouse records.
    public static MouseOrTouch GetTouch(int id)
    {
        if (id < 0)
        {
            int button = -id - 1;
            return (button < MouseButtons) ? mMouse[button] : controller;
        }
        MouseOrTouch touch;
        if (!mTouches.TryGetValue(id, out touch))
        {
            touch = new MouseOrTouch();
            touch.touchBegan = true;
            mTouches.Add(id, touch);
        }
        return touch;
    }

    public static void RemoveTouch(int id)
    {
        mTouches.Remove(id);
    }

    public static bool IsPressed(GameObject go)
    {
        for (int i = 0; i < MouseButtons; ++i)
            if (mMouse[i].pressed == go)
                return true;
        foreach (KeyValuePair<int, MouseOrTouch> touch in mTouches)
            if (touch.Value.pressed == go)
                return true;
        return controller.pressed == go;
    }

    public static int touchCount { get { return CountPointers(t => t.pressed != null); } }

    public static int dragCount { get { return CountPointers(t => t.dragged != null); } }

    static int CountPointers(System.Func<MouseOrTouch, bool> counts)
    {
        int count = 0;
        foreach (KeyValuePair<int, MouseOrTouch> touch in mTouches)
            if (counts(touch.Value))
                ++count;
        for (int i = 0; i < MouseButtons; ++i)
            if (counts(mMouse[i]))
                ++count;
        if (counts(controller))
            ++count;
        return count;
    }

    public static bool IsHighlighted(GameObject go)
    {
        if (currentScheme == ControlScheme.Mouse)
            return hoveredObject == go;
        if (currentScheme == ControlScheme.Controller)
            return mCurrentSelection == go;
        return false;
    }

    // Mobile platforms take touches instead of the mouse; this system's platform (8) also has
    // no keys or controller.
    void Awake()
    {
        mWidth = Screen.width;
        mHeight = Screen.height;
        int platform = (int)Application.platform;
        if (platform == 11 || platform == 8 || platform == 21 || platform == 22)
        {
            useMouse = false;
            useTouch = true;
            if (platform == 8)
            {
                useKeyboard = false;
                useController = false;
            }
        }
        else if (platform == 9 || platform == 10)
        {
            useMouse = false;
            useTouch = false;
            useKeyboard = false;
            useController = true;
        }
        Vector2 mouse = Input.mousePosition;
        for (int i = 0; i < MouseButtons; ++i)
            mMouse[i].pos = mouse;
        lastTouchPosition = mouse;
    }

    void OnEnable()
    {
        AllowInputs = true;
    }

    void OnDisable()
    {
        AllowInputs = false;
    }

    // While the app's screen manager runs, it decides which cameras take input.
    void OnDestroy()
    {
        if (!TolvarEngine.ScreenManager.IsEnabled)
            AllowInputs = false;
    }

    void Start()
    {
        if (eventType != EventType.World3D && cachedCamera.transparencySortMode != TransparencySortMode.Orthographic)
            cachedCamera.transparencySortMode = TransparencySortMode.Orthographic;
        if (Application.isPlaying)
            cachedCamera.eventMask = 0;
        if (handlesEvents)
            WidgetDebug.debugRaycast = debug;
    }

    // `current` is cleared even when custom input throws (the engine logs it and goes on), or
    // every later frame would run with a stale camera.
    void Update()
    {
        if (!handlesEvents)
            return;
        current = this;
        try
        {
            if (useTouch)
                ProcessTouches();
            else if (useMouse)
                ProcessMouse();
            if (onCustomInput != null)
                onCustomInput();
            ProcessKeysAndHover();
        }
        finally
        {
            current = null;
        }
    }

    public void ShowTooltip(bool val)
    {
        mTooltipTime = 0f;
        Notify(tooltipObject, "OnTooltip", val);
        if (!val)
            tooltipObject = null;
    }

    void HideTooltip()
    {
        if (tooltipObject != null)
            ShowTooltip(false);
    }
}
