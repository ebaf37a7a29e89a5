using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A box that blocks visibility through it while closed (when occlusion data knows it).
    public sealed class OcclusionPortal : Component
    {
        public extern bool open
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
