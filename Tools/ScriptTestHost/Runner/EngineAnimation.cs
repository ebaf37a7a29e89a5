using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for tests of legacy animation. Main thread only.
    public static partial class Engine
    {
        // Brings up the animation module (its manager and curve binder); StopAnimation takes it
        // down again, so a suite leaves nothing behind.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartAnimation();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopAnimation();

        // The player loop's legacy animation step at the time manager's current time (move the
        // clock with StepTimeFrames first).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateLegacyAnimation();
    }
}
