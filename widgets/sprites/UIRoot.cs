using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// The top of a widget hierarchy: scales it so one widget unit is one pixel of a virtual screen
// whose height follows the scaling style, and keeps the list of enabled roots for messages to
// every hierarchy. Main thread only; the list is not locked.
public class UIRoot : RezuZarozuzer
{
    public enum Scaling
    {
        Flexible = 0,
        FixedHeight = 1,
        FixedHeightOnMobiles = 2,
    }

    // Pixel sizes below this are taken as this (a one-pixel screen would divide by nearly 0).
    const int SmallestHeight = 2;

    public static List<UIRoot> list = new List<UIRoot>();

    public Scaling scalingStyle = Scaling.Flexible;
    public int manualHeight = 720;
    public int minimumHeight = 320;
    public int maximumHeight = 1536;
    public bool adjustByDPI = false;
    public bool shrinkInPortrait = false;

    Transform mTrans;

    // The virtual screen height: the design height of the fixed styles (this system runs on
    // mobiles only, so both fixed styles behave alike), else the screen's within the limits.
    public int activeHeight
    {
        get
        {
            if (scalingStyle != Scaling.Flexible)
                return manualHeight;
            Vector2 screen = WidgetTools.screenSize;
            float aspect = screen.x / screen.y;
            float w = screen.x, h = screen.y;
            if (h < minimumHeight)
            {
                h = minimumHeight;
                w = h * aspect;
            }
            else if (h > maximumHeight)
            {
                h = maximumHeight;
                w = h * aspect;
            }
            if (shrinkInPortrait && h > w)
                h /= aspect;
            int height = Mathf.RoundToInt(h);
            return adjustByDPI ? WidgetMath.AdjustByDPI(height) : height;
        }
    }

    public float pixelSizeAdjustment
    {
        get { return GetPixelSizeAdjustment(Mathf.RoundToInt(WidgetTools.screenSize.y)); }
    }

    public static float GetPixelSizeAdjustment(GameObject go)
    {
        UIRoot root = WidgetTools.FindInParents<UIRoot>(go);
        return (root != null) ? root.pixelSizeAdjustment : 1f;
    }

    public float GetPixelSizeAdjustment(int height)
    {
        height = Mathf.Max(SmallestHeight, height);
        if (scalingStyle != Scaling.Flexible)
            return (float)manualHeight / height;
        if (height < minimumHeight)
            return (float)minimumHeight / height;
        if (height > maximumHeight)
            return (float)maximumHeight / height;
        return 1f;
    }

    protected virtual void Awake()
    {
        mTrans = transform;
    }

    protected virtual void OnEnable()
    {
        list.Add(this);
    }

    protected virtual void OnDisable()
    {
        list.Remove(this);
    }

    protected virtual void Start()
    {
        UIOrthoCamera oc = GetComponentInChildren<UIOrthoCamera>();
        if (oc != null)
        {
            Debug.LogWarning(WidgetSpritesTexts.RootOrthoCameraWarning, oc);
            Camera cam = oc.gameObject.GetComponent<Camera>();
            oc.enabled = false;
            if (cam != null)
                cam.orthographicSize = 1f;
        }
        else
        {
            Update();
        }
    }

    // A screen of activeHeight units spans 2 world units: an orthographic camera of size 1.
    void Update()
    {
        if (mTrans == null)
            return;
        float calcActiveHeight = activeHeight;
        if (calcActiveHeight <= 0f)
            return;
        float size = 2f / calcActiveHeight;
        Vector3 ls = mTrans.localScale;
        if (!(Mathf.Abs(ls.x - size) <= float.Epsilon) || !(Mathf.Abs(ls.y - size) <= float.Epsilon) ||
            !(Mathf.Abs(ls.z - size) <= float.Epsilon))
            mTrans.localScale = new Vector3(size, size, size);
    }

    public static void Broadcast(string funcName)
    {
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            UIRoot root = list[i];
            if (root != null)
                root.BroadcastMessage(funcName, SendMessageOptions.DontRequireReceiver);
        }
    }

    public static void Broadcast(string funcName, object param)
    {
        if (param == null)
        {
            Debug.LogError(WidgetSpritesTexts.NullBroadcastParameterError);
            return;
        }
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            UIRoot root = list[i];
            if (root != null)
                root.BroadcastMessage(funcName, param, SendMessageOptions.DontRequireReceiver);
        }
    }
}
