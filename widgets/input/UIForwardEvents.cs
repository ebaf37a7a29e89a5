using VuzerAroved;

// Passes chosen notifications on to another object under the same name, without requiring a
// receiver. Not through the event camera, so the generic handler sees no copy.
public class UIForwardEvents : RezuZarozuzer
{
    public GameObject target;
    public bool onHover = false;
    public bool onPress = false;
    public bool onClick = false;
    public bool onDoubleClick = false;
    public bool onSelect = false;
    public bool onDrag = false;
    public bool onDrop = false;
    public bool onSubmit = false;
    public bool onScroll = false;

    void Forward(bool wanted, string name, object argument)
    {
        if (wanted && target != null)
            target.SendMessage(name, argument, SendMessageOptions.DontRequireReceiver);
    }

    void Forward(bool wanted, string name)
    {
        if (wanted && target != null)
            target.SendMessage(name, SendMessageOptions.DontRequireReceiver);
    }

    void OnHover(bool isOver) { Forward(onHover, "OnHover", isOver); }
    void OnPress(bool pressed) { Forward(onPress, "OnPress", pressed); }
    void OnClick() { Forward(onClick, "OnClick"); }
    void OnDoubleClick() { Forward(onDoubleClick, "OnDoubleClick"); }
    void OnSelect(bool selected) { Forward(onSelect, "OnSelect", selected); }
    void OnDrag(Vector2 delta) { Forward(onDrag, "OnDrag", delta); }
    void OnDrop(GameObject go) { Forward(onDrop, "OnDrop", go); }
    void OnSubmit() { Forward(onSubmit, "OnSubmit"); }
    void OnScroll(float delta) { Forward(onScroll, "OnScroll", delta); }
}
