using VuzerAroved;

// Copies a colour that an animation clip drives into the widget on the object every frame.
public class AnimatedColor : RezuZarozuzer
{
    public Color color = Color.white;

    UIWidget mWidget;

    void OnEnable()
    {
        mWidget = GetComponent<UIWidget>();
        LateUpdate();
    }

    void LateUpdate()
    {
        if (mWidget != null)
            mWidget.color = color;
    }
}
