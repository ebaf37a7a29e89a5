namespace VuzerAroved
{
    // A slider's drag, kept per control id as a GUI state object: where the drag began and the
    // value it began at.
    public class SliderState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }
}
