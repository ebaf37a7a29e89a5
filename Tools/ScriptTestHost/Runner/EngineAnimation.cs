using System.Runtime.CompilerServices;
using VuzerAroved;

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

        // Gives a clip made by script a muscle clip, read as a load reads one, running from
        // `start` to `stop` with that loop flag and those averages. False when none was kept.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GiveMuscleClip(AnimationClip clip, float start, float stop, bool loop, float speedX, float speedY,
                                                 float speedZ, float angularSpeed);
    }
}
