using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Switches an animated character between its full transform hierarchy and the optimised
    // form, in which the animator keeps the skeleton's pose itself.
    public class AnimatorUtility
    {
        // Keeps the transforms named by the last part of each path (they move directly below the
        // avatar root) and those carrying components; the other bones are destroyed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OptimizeTransformHierarchy(GameObject go, string[] exposedTransforms);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeoptimizeTransformHierarchy(GameObject go);
    }
}
