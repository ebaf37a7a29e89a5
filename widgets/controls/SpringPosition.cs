using VuzerAroved;

// Moves its object toward `target` with the toolkit's frame-rate independent spring and snaps
// the rest once all but the arrival threshold is covered (about 3.2 % of the starting distance
// in world space, 0.32 % in local space), then reports and disables itself. Main thread only.
public class SpringPosition : RezuZarozuzer
{
    public delegate void OnFinished();

    // The spring whose arrival is being reported; null otherwise.
    public static SpringPosition current;

    // Squared-distance fractions of the starting distance: the square roots are 3.2 % and 0.32 %.
    const float WorldThresholdFactor = 0.001f;
    const float LocalThresholdFactor = 0.00001f;

    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public bool worldSpace = false;
    public bool ignoreTimeScale = false;
    public bool updateScrollView = false;
    public OnFinished onFinished;
    public GameObject eventReceiver;
    public string callWhenFinished;

    Transform mTrans;
    float mThreshold = 0f;
    UIScrollView mSv;

    void Start()
    {
        mTrans = transform;
        if (updateScrollView)
            mSv = WidgetTools.FindInParents<UIScrollView>(gameObject);
    }

    void Update()
    {
        float delta = ignoreTimeScale ? Time.unscaledDeltaTime : Time.deltaTime;
        if (mTrans == null)
            mTrans = transform;
        Vector3 p = worldSpace ? mTrans.position : mTrans.localPosition;
        if (mThreshold == 0f)
            mThreshold = (target - p).sqrMagnitude * (worldSpace ? WorldThresholdFactor : LocalThresholdFactor);
        p = WidgetMath.SpringLerp(p, target, strength, delta);
        bool arrived = mThreshold >= (target - p).sqrMagnitude;
        if (arrived)
            p = target;
        if (worldSpace)
            mTrans.position = p;
        else
            mTrans.localPosition = p;
        // The bars are refreshed after the arrival's handlers, which may move or resize the
        // content: nothing refreshes them for this spring once it is off. A throwing handler
        // does not cost the refresh.
        try
        {
            if (arrived)
                Arrive();
        }
        finally
        {
            if (mSv != null)
                mSv.UpdateScrollbars(true);
        }
    }

    // Switched off even when a handler throws, so the report is not repeated every frame.
    void Arrive()
    {
        try
        {
            NotifyListeners();
        }
        finally
        {
            enabled = false;
        }
    }

    // `current` is cleared even when a handler throws (the engine logs it and goes on), or
    // every later arrival would be reported with a stale spring.
    public void NotifyListeners()
    {
        current = this;
        try
        {
            if (onFinished != null)
                onFinished();
            if (eventReceiver != null && !string.IsNullOrEmpty(callWhenFinished))
                eventReceiver.SendMessage(callWhenFinished, this, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            current = null;
        }
    }

    // Retargets a running spring without recomputing its arrival threshold; a stopped one
    // measures its threshold again from where it starts.
    public static SpringPosition Begin(GameObject go, Vector3 pos, float strength)
    {
        SpringPosition sp = go.GetComponent<SpringPosition>();
        if (sp == null)
            sp = go.AddComponent<SpringPosition>();
        sp.target = pos;
        sp.strength = strength;
        sp.onFinished = null;
        if (!sp.enabled)
        {
            sp.mThreshold = 0f;
            sp.enabled = true;
        }
        return sp;
    }
}
