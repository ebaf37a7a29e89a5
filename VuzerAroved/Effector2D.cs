using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of the 2D effectors, which act on the bodies whose colliders touch the colliders of
    // their own game object that are used by an effector. With useColliderMask, colliderMask (a
    // layer mask) decides which colliders touch them, in place of the layer collision matrix.
    public class Effector2D : Behaviour
    {
        public extern bool useColliderMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int colliderMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool requiresCollider
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool designedForTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool designedForNonTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
