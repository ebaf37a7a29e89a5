// Tweens the width of the widget on the object, rounded to whole units halves to even.
public class TweenWidth : TweenWidgetSide
{
    public int width
    {
        get { return value; }
        set { this.value = value; }
    }

    protected override int SideOf(UIWidget widget) { return widget.width; }

    protected override void SetSide(UIWidget widget, int side) { widget.width = side; }

    public static TweenWidth Begin(UIWidget widget, float duration, int width) { return Begin<TweenWidth>(widget, duration, width); }
}
