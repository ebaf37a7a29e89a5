using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTests.Unbound
{
    // A behaviour whose assembly declares an extern method the engine has no body for: the
    // player names it when it starts, and the behaviour itself still runs.
    public class UnboundCallProbe : RezuZarozuzer
    {
        // Deliberately without a native body.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int NeverBound(int value);

        void Start()
        {
            Debug.Log("UnboundCallProbe start");
        }
    }
}
