using VuzerAroved;

// A progress bar the finger sets: a press on the background jumps the value to the touch, a
// press on the thumb keeps the offset between finger and value, and arrow keys step it.
public class UISlider : UIProgressBar
{
    public enum Direction
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    }

    // Arrow keys move this much when the bar has no steps.
    const float KeyStep = 0.125f;

    [SerializeField] Transform legacyForeground = null;
    [SerializeField] float legacyRawValue = 1f;
    [SerializeField] Direction legacyDirection = Direction.Upgraded;
    [SerializeField] protected bool legacyInverted = false;

    public float sliderValue { get { return value; } set { this.value = value; } }

    public bool inverted { get { return isInverted; } }

    protected override void Upgrade()
    {
        if (legacyDirection == Direction.Upgraded)
            return;
        storedValue = legacyRawValue;
        if (legacyForeground != null)
            mFG = legacyForeground.GetComponent<UIWidget>();
        if (legacyDirection == Direction.Horizontal)
            mFill = legacyInverted ? FillDirection.RightToLeft : FillDirection.LeftToRight;
        else
            mFill = legacyInverted ? FillDirection.TopToBottom : FillDirection.BottomToTop;
        legacyDirection = Direction.Upgraded;
    }

    protected override void OnStart()
    {
        GameObject bg = (mBG != null && HasCollider(mBG.gameObject)) ? mBG.gameObject : gameObject;
        UIEventListener bgl = UIEventListener.Get(bg);
        bgl.onPress += OnPressBackground;
        bgl.onDrag += OnDragBackground;
        if (thumb != null && HasCollider(thumb.gameObject) && (mFG == null || thumb != mFG.cachedTransform))
            ListenOnForeground(thumb.gameObject);
    }

    protected void ListenOnForeground(GameObject go)
    {
        UIEventListener fgl = UIEventListener.Get(go);
        fgl.onPress += OnPressForeground;
        fgl.onDrag += OnDragForeground;
    }

    protected static bool HasCollider(GameObject go)
    {
        return go.GetComponent<Collider>() != null || go.GetComponent<Collider2D>() != null;
    }

    static bool ControllerDriven { get { return UICamera.currentScheme == UICamera.ControlScheme.Controller; } }

    protected void OnPressBackground(GameObject go, bool isPressed)
    {
        if (ControllerDriven)
            return;
        mCam = UICamera.currentCamera;
        value = ScreenToValue(UICamera.lastTouchPosition);
        if (!isPressed && onDragFinished != null)
            onDragFinished();
    }

    protected void OnDragBackground(GameObject go, Vector2 delta)
    {
        if (ControllerDriven)
            return;
        mCam = UICamera.currentCamera;
        value = ScreenToValue(UICamera.lastTouchPosition);
    }

    protected void OnPressForeground(GameObject go, bool isPressed)
    {
        if (ControllerDriven)
            return;
        if (isPressed)
            dragOffset = (mFG == null) ? 0f : value - ScreenToValue(UICamera.lastTouchPosition);
        else if (onDragFinished != null)
            onDragFinished();
    }

    // An offset outside 0..1 (a press beyond the value point) is dropped at the first step,
    // so the value follows the finger from then on.
    protected void OnDragForeground(GameObject go, Vector2 delta)
    {
        if (ControllerDriven)
            return;
        mCam = UICamera.currentCamera;
        if (dragOffset > 1f || dragOffset < 0f)
            dragOffset = 0f;
        value = dragOffset + ScreenToValue(UICamera.lastTouchPosition);
    }

    // The bar's inversion is not taken into account: right and up always increase.
    protected void OnKey(KeyCode key)
    {
        if (!enabled)
            return;
        float step = (stepCount > 1) ? 1f / (stepCount - 1) : KeyStep;
        int code = (int)key;
        if (isHorizontal)
        {
            if (code == RightArrow) value = storedValue + step;
            else if (code == LeftArrow) value = storedValue - step;
        }
        else
        {
            if (code == UpArrow) value = storedValue + step;
            else if (code == DownArrow) value = storedValue - step;
        }
    }

    const int UpArrow = 273;
    const int DownArrow = 274;
    const int RightArrow = 275;
    const int LeftArrow = 276;
}
