using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A component that can be enabled and disabled. While it is enabled on a game object that is
    // active in the hierarchy it takes part in the per-frame updates.
    public class Behaviour : Component
    {
        // Setting it calls OnEnable / OnDisable of a script component when the state changes.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // True exactly while the behaviour is enabled on a game object active in the hierarchy.
        public extern bool isActiveAndEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
