using VuzerAroved;

// Tweens one side of the widget on the object (TweenWidth, TweenHeight), rounded to whole units
// halves to even.
public abstract class TweenWidgetSide : UITweenerOf<int>
{
    // The enclosing table lays out again after each change.
    public bool updateTable = false;

    UIWidget mWidget;
    UITable mTable;

    protected TweenWidgetSide() : base(100) { }

    // Declared again, over the camera, on TweenCameraValue: each is its own class's public member
    // of another component type, and all the two share is a cached lookup.
    public UIWidget cachedWidget
    {
        get
        {
            if (mWidget == null)
                mWidget = GetComponent<UIWidget>();
            return mWidget;
        }
    }

    // The side this tween moves, of `widget`.
    protected abstract int SideOf(UIWidget widget);
    protected abstract void SetSide(UIWidget widget, int side);

    public override int value
    {
        get { return SideOf(cachedWidget); }
        set { SetSide(cachedWidget, value); }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = Mathf.RoundToInt(from * (1f - factor) + to * factor);
        RepositionTable(ref updateTable, ref mTable);
    }

    protected static T Begin<T>(UIWidget widget, float duration, int side) where T : TweenWidgetSide
    {
        T comp = UITweener.Begin<T>(widget.gameObject, duration);
        comp.from = comp.SideOf(widget);
        comp.to = side;
        comp.FinishIfInstant();
        return comp;
    }
}
