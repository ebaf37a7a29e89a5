using VuzerAroved;

// The older form of key navigation: its neighbour references move into the navigation's
// fields once, when it is enabled.
public class UIButtonKeys : UIKeyNavigation
{
    public UIButtonKeys selectOnClick;
    public UIButtonKeys selectOnUp;
    public UIButtonKeys selectOnDown;
    public UIButtonKeys selectOnLeft;
    public UIButtonKeys selectOnRight;

    protected override void OnEnable()
    {
        Upgrade();
        base.OnEnable();
    }

    void Upgrade()
    {
        onClick = Take(onClick, ref selectOnClick);
        onLeft = Take(onLeft, ref selectOnLeft);
        onRight = Take(onRight, ref selectOnRight);
        onUp = Take(onUp, ref selectOnUp);
        onDown = Take(onDown, ref selectOnDown);
    }

    static GameObject Take(GameObject current, ref UIButtonKeys old)
    {
        if (current != null || old == null)
            return current;
        GameObject go = old.gameObject;
        old = null;
        return go;
    }
}
