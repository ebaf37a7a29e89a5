using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A baked light probe set: positions, their coefficients and the tetrahedral cells that
    // interpolate between them. Main thread.
    public sealed class LightProbes : Object
    {
        // The probe at the position from the scene's probe set; without one the output stays as
        // it was.
        public static void GetInterpolatedProbe(Vector3 position, Renderer renderer, out Rendering.SphericalHarmonicsL2 probe)
        {
            INTERNAL_CALL_GetInterpolatedProbe(ref position, renderer, out probe);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInterpolatedProbe(ref Vector3 position, Renderer renderer, out Rendering.SphericalHarmonicsL2 probe);

        // A new copy every read.
        public extern Vector3[] positions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A new copy every read; the setter takes exactly one element per probe.
        public extern Rendering.SphericalHarmonicsL2[] bakedProbes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int cellCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [Obsolete("GetInterpolatedLightProbe has been deprecated. Please use the static GetInterpolatedProbe instead.")]
        public void GetInterpolatedLightProbe(Vector3 position, Renderer renderer, float[] coefficients)
        {
        }

        [Obsolete("coefficients property has been deprecated. Please use bakedProbes instead.")]
        public float[] coefficients
        {
            get { return new float[0]; }
            set { }
        }
    }
}
