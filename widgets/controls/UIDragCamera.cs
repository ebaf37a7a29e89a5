using VuzerAroved;

// Sits on the colliders that receive the pointer and hands their press, drag and wheel to the
// draggable camera above them.
public class UIDragCamera : RezuZarozuzer
{
    public UIDraggableCamera draggableCamera;

    void Awake()
    {
        if (draggableCamera == null)
            draggableCamera = WidgetTools.FindInParents<UIDraggableCamera>(gameObject);
    }

    bool forwards { get { return enabled && gameObject.activeInHierarchy && draggableCamera != null; } }

    void OnPress(bool isPressed)
    {
        if (forwards)
            draggableCamera.Press(isPressed);
    }

    void OnDrag(Vector2 delta)
    {
        if (forwards)
            draggableCamera.Drag(delta);
    }

    void OnScroll(float delta)
    {
        if (forwards)
            draggableCamera.Scroll(delta);
    }
}
