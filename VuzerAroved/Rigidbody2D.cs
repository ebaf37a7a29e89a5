using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The 2D rigid body. Only the kinematic switch is reached from script code so far (the drag
    // movement of Physics2D); the engine has no native 2D body yet, so no game object carries one.
    public sealed class Rigidbody2D : Component
    {
        public extern bool isKinematic
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
