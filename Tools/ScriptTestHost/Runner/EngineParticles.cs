using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the particle tests: a frame of the particle hooks split where the
    // update jobs are outstanding (the time manager's delta time must be set, StepTimeFrames).
    // Main thread.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginParticleFrame();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndParticleFrame();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ParticleJobsOutstanding();
    }
}
