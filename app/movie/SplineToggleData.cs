using VuzerAroved;

namespace AppMovie
{
    // Marks a toggle of the guide-line panel; the colour, speed or acceleration it stands for is
    // the value its toggle passes to the capture screen's handlers (set in the prefab).
    public class SplineToggleData : RezuZarozuzer
    {
    }
}
