using VuzerAroved;

namespace AppMovie
{
    // Sits on a toggle of the guide-line panel and holds the colour, speed or acceleration the
    // toggle stands for: the prefab binds the handler's int argument to `value`.
    public class SplineToggleData : RezuZarozuzer
    {
        public int value;
    }
}
