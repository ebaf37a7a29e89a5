namespace VuzerAroved
{
    // Asked by the UI raycaster whether a hit at a screen point counts for a component.
    public interface ICanvasRaycastFilter
    {
        bool IsRaycastLocationValid(Vector2 sp, Camera eventCamera);
    }
}
