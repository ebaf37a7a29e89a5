using VuzerAroved;

namespace GestureKitScripts
{
    // What feeds the finger slots: for each slot, whether it is down this frame and where.
    public abstract class FGInputProvider : RezuZarozuzer
    {
        public abstract int MaxSimultaneousFingers { get; }

        public abstract void GetInputState(int fingerIndex, out bool down, out Vector2 position);
    }
}
