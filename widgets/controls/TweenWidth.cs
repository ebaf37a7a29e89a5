using VuzerAroved;

// Tweens the width of the widget on the object, rounded to whole units halves to even.
public class TweenWidth : UITweener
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

    public int width
    {
        get { return value; }
        set { this.value = value; }
    }

    public int value
    {
        get { return cachedWidget.width; }
        set { cachedWidget.width = value; }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = Mathf.RoundToInt(from * (1f - factor) + to * factor);
        RepositionTable(ref updateTable, ref mTable);
    }

    public static TweenWidth Begin(UIWidget widget, float duration, int width)
    {
        TweenWidth comp = UITweener.Begin<TweenWidth>(widget.gameObject, duration);
        comp.from = widget.width;
        comp.to = width;
        comp.FinishIfInstant();
        return comp;
    }

    public override void SetStartToCurrentValue() { from = value; }

    public override void SetEndToCurrentValue() { to = value; }

    public void SetCurrentValueToStart() { value = from; }

    public void SetCurrentValueToEnd() { value = to; }
}
