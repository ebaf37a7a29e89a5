using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the cloth tests. Main thread only.
    public static partial class Engine
    {
        // The cloth's blend between skinned (0) and simulated (1) positions, where it is going
        // and the seconds a full fade takes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClothFade(Cloth cloth, out float fade, out float target, out float seconds);
    }
}
