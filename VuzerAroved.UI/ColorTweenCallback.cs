using VuzerAroved;
using VuzerAroved.Events;

namespace VuzerAroved.UI.CoroutineTween
{
    public class ColorTweenCallback : DerudEvent<Color>
    {
    }
}
