using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A controller asset an animator plays.
    public class RuntimeAnimatorController : Object
    {
        // A new array on every read: the clips the controller's states play, overrides applied.
        public extern AnimationClip[] animationClips { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
