using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the quality settings suite. Main thread only.
    public static partial class Engine
    {
        // The quality settings manager (made at the first call) back at its six default levels,
        // the current one "Fantastic" (index 5).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetQualitySettings();
    }
}
