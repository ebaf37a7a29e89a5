using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Stand-ins for the app's managers in the engine demo's launch: each registers as its
    // singleton and logs its Init with the frame it ran in, so a run shows the launcher creating
    // one manager per frame.
    public abstract class ProbeManager<T> : MonoSingleton<T> where T : ProbeManager<T>
    {
        protected override void Init()
        {
            VuzerAroved.Debug.Log(GetType().Name + ": Init at frame " + Time.frameCount);
        }
    }

    public class ProbeManagerA : ProbeManager<ProbeManagerA>
    {
    }

    public class ProbeManagerB : ProbeManager<ProbeManagerB>
    {
    }
}
