using System.Collections.Generic;
using VuzerAroved;

// Stored lists of event delegates per notification, the bool notifications split into their
// two halves. While one trigger's lists run, `current` is set and every other trigger ignores
// its notifications, so delegates never nest; `current` is cleared even when a delegate throws
// (the engine logs the exception and goes on), or every later trigger would be dropped.
public class UIEventTrigger : RezuZarozuzer
{
    public static UIEventTrigger current;

    public List<EventDelegate> onHoverOver = new List<EventDelegate>();
    public List<EventDelegate> onHoverOut = new List<EventDelegate>();
    public List<EventDelegate> onPress = new List<EventDelegate>();
    public List<EventDelegate> onRelease = new List<EventDelegate>();
    public List<EventDelegate> onSelect = new List<EventDelegate>();
    public List<EventDelegate> onDeselect = new List<EventDelegate>();
    public List<EventDelegate> onClick = new List<EventDelegate>();
    public List<EventDelegate> onDoubleClick = new List<EventDelegate>();
    public List<EventDelegate> onDragOver = new List<EventDelegate>();
    public List<EventDelegate> onDragOut = new List<EventDelegate>();

    void Run(List<EventDelegate> list)
    {
        if (current != null)
            return;
        current = this;
        try
        {
            EventDelegate.Execute(list);
        }
        finally
        {
            current = null;
        }
    }

    void OnHover(bool isOver) { Run(isOver ? onHoverOver : onHoverOut); }
    void OnPress(bool pressed) { Run(pressed ? onPress : onRelease); }
    void OnSelect(bool selected) { Run(selected ? onSelect : onDeselect); }
    void OnClick() { Run(onClick); }
    void OnDoubleClick() { Run(onDoubleClick); }
    void OnDragOver(GameObject go) { Run(onDragOver); }
    void OnDragOut(GameObject go) { Run(onDragOut); }
}
