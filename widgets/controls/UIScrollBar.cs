using VuzerAroved;

// A slider whose foreground draws a movable segment of adjustable length (barSize). Scroll
// views write its value and size and listen to its changes.
public class UIScrollBar : UISlider
{
    [SerializeField] protected float barFraction = 1f;
    [SerializeField] float legacyScroll = 0f;
    [SerializeField] Direction legacyScrollDirection = Direction.Upgraded;

    public float scrollValue { get { return value; } set { this.value = value; } }

    public float barSize
    {
        get { return barFraction; }
        set
        {
            float val = Mathf.Clamp01(value);
            if (barFraction != val)
            {
                barFraction = val;
                mIsDirty = true;
            }
            if (!WidgetTools.GetActive(this))
                return;
            if (current == null && onChange != null)
                NotifyChange();
            ForceUpdate();
        }
    }

    // While playing the redraw waits for the next Update; no listener is told.
    public float barSizeNoDelegate
    {
        get { return barFraction; }
        set
        {
            float val = Mathf.Clamp01(value);
            if (barFraction == val)
                return;
            barFraction = val;
            mIsDirty = true;
            if (!Application.isPlaying)
                ForceUpdate();
        }
    }

    // A vertical scroll bar runs downwards by default, a vertical slider upwards.
    protected override void Upgrade()
    {
        if (legacyScrollDirection == Direction.Upgraded)
            return;
        storedValue = legacyScroll;
        if (legacyScrollDirection == Direction.Horizontal)
            mFill = legacyInverted ? FillDirection.RightToLeft : FillDirection.LeftToRight;
        else
            mFill = legacyInverted ? FillDirection.BottomToTop : FillDirection.TopToBottom;
        legacyScrollDirection = Direction.Upgraded;
    }

    protected override void OnStart()
    {
        base.OnStart();
        if (mFG != null && mFG.gameObject != gameObject && HasCollider(mFG.gameObject))
        {
            ListenOnForeground(mFG.gameObject);
            mFG.autoResizeCollider = true;
        }
    }

    // The usable range runs between the segment's centre positions at either end. A range that
    // collapses, or a foreground scaled to nothing, gives no finite fraction: the value stays.
    public override float LocalToValue(Vector2 localPos)
    {
        if (mFG == null)
            return base.LocalToValue(localPos);
        float half = Mathf.Clamp01(barFraction) * 0.5f;
        Vector3 scale = mFG.cachedTransform.localScale;
        localPos.x /= scale.x;
        localPos.y /= scale.y;
        Vector3[] corners = mFG.localCorners;
        float a, b, pos;
        if (isHorizontal)
        {
            a = Mathf.Lerp(corners[0].x, corners[2].x, half);
            b = Mathf.Lerp(corners[0].x, corners[2].x, 1f - half);
            pos = localPos.x;
        }
        else
        {
            a = Mathf.Lerp(corners[0].y, corners[1].y, half);
            b = Mathf.Lerp(corners[3].y, corners[2].y, 1f - half);
            pos = localPos.y;
        }
        if (b == a)
            return value;
        float result = isInverted ? (b - pos) / (b - a) : (pos - a) / (b - a);
        if (float.IsNaN(result) || float.IsInfinity(result))
            return value;
        return result;
    }

    public override void ForceUpdate()
    {
        if (mFG == null)
        {
            base.ForceUpdate();
            return;
        }
        mIsDirty = false;
        float half = Mathf.Clamp01(barFraction) * 0.5f;
        float centre = Mathf.Lerp(half, 1f - half, value);
        float lo = centre - half;
        float hi = centre + half;
        switch (mFill)
        {
            case FillDirection.RightToLeft: mFG.drawRegion = new Vector4(1f - hi, 0f, 1f - lo, 1f); break;
            case FillDirection.BottomToTop: mFG.drawRegion = new Vector4(0f, lo, 1f, hi); break;
            case FillDirection.TopToBottom: mFG.drawRegion = new Vector4(0f, 1f - hi, 1f, 1f - lo); break;
            default: mFG.drawRegion = new Vector4(lo, 0f, hi, 1f); break;
        }
        if (thumb != null)
        {
            Vector4 d = mFG.drawingDimensions;
            Vector3 mid = new Vector3(Mathf.Lerp(d.x, d.z, 0.5f), Mathf.Lerp(d.y, d.w, 0.5f));
            SetThumbPosition(mFG.cachedTransform.TransformPoint(mid));
        }
    }
}
