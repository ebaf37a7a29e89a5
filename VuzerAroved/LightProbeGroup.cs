using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Probe positions placed in the scene for baking; the player keeps none.
    public sealed class LightProbeGroup : Component
    {
        // Reads a new empty array; writes are ignored.
        public extern Vector3[] probePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
