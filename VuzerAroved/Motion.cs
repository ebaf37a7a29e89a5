using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of animation assets: what a player asks of a motion. Main thread.
    public class Motion : Object
    {
        protected Motion()
        {
        }

        public extern float averageDuration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float averageAngularSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public Vector3 averageSpeed { get { Vector3 value; INTERNAL_get_averageSpeed(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_averageSpeed(out Vector3 value);
        public extern float apparentSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isLooping { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool legacy { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isHumanMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [Obsolete("ValidateIfRetargetable is not supported anymore. Use isHumanMotion instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool ValidateIfRetargetable(bool val);

        [Obsolete("isAnimatorMotion is not supported anymore. Use !legacy instead.")]
        public extern bool isAnimatorMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
