using VuzerAroved;

// Switches a target on or off (with the toolkit's child rule) when its object is clicked.
public class UIButtonActivate : RezuZarozuzer
{
    public GameObject target;
    public bool state = true;

    void OnClick()
    {
        if (target != null)
            WidgetTools.SetActive(target, state);
    }
}
