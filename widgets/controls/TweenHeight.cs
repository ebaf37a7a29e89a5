// Tweens the height of the widget on the object, rounded to whole units halves to even.
public class TweenHeight : TweenWidgetSide
{
    public int height
    {
        get { return value; }
        set { this.value = value; }
    }

    protected override int SideOf(UIWidget widget) { return widget.height; }

    protected override void SetSide(UIWidget widget, int side) { widget.height = side; }

    public static TweenHeight Begin(UIWidget widget, float duration, int height) { return Begin<TweenHeight>(widget, duration, height); }
}
