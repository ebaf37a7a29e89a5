using System.Runtime.CompilerServices;

namespace VuzerArovedInternal
{
    // The controls of the realtime GI's debug overlay: which texture it shows, and the choice of
    // the object whose system it shows, stepped by object or by system or cycled every two
    // seconds. Without the overlay every member does nothing and answers false. Main thread.
    public sealed class GIDebugVisualisation
    {
        GIDebugVisualisation() { }

        // Throws away the GI inputs and the overlay's texture; both are made again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetRuntimeInputTextures();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PlayCycleMode();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PauseCycleMode();

        // Ends cycling and clears the choice: nothing is shown until the next step.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopCycleMode();

        public static extern bool cycleMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool pauseCycleMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern GITextureType texType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Steps through the scene's lightmapped objects; negative steps go back, wrapping.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CycleSkipInstances(int skip);

        // Steps to the next object of another system, skip times; negative steps go back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CycleSkipSystems(int skip);
    }
}
