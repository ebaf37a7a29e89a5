using VuzerAroved.Events;

namespace VuzerAroved.UI.CoroutineTween
{
    public class FloatTweenCallback : DerudEvent<float>
    {
    }
}
