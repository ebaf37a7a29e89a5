using VuzerAroved;

// Tweens the height of the widget on the object, rounded to whole units halves to even.
public class TweenHeight : UITweener
{
    public int from = 100;
    public int to = 100;
    // The enclosing table lays out again after each change.
    public bool updateTable = false;

    UIWidget mWidget;
    UITable mTable;

    public UIWidget cachedWidget
    {
        get
        {
            if (mWidget == null)
                mWidget = GetComponent<UIWidget>();
            return mWidget;
        }
    }

    public int height
    {
        get { return value; }
        set { this.value = value; }
    }

    public int value
    {
        get { return cachedWidget.height; }
        set { cachedWidget.height = value; }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = Mathf.RoundToInt(from * (1f - factor) + to * factor);
        RepositionTable(ref updateTable, ref mTable);
    }

    public static TweenHeight Begin(UIWidget widget, float duration, int height)
    {
        TweenHeight comp = UITweener.Begin<TweenHeight>(widget.gameObject, duration);
        comp.from = widget.height;
        comp.to = height;
        comp.FinishIfInstant();
        return comp;
    }

    public override void SetStartToCurrentValue() { from = value; }

    public override void SetEndToCurrentValue() { to = value; }

    public void SetCurrentValueToStart() { value = from; }

    public void SetCurrentValueToEnd() { value = to; }
}
