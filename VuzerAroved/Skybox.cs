using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The skybox material one camera draws in place of the scene's.
    public sealed class Skybox : Behaviour
    {
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
