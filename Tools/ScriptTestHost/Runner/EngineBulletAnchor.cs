using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Bullet used directly, the anchor of the physics benchmarks: static boxes in a collision
    // world of their own, rays cast with a closest-hit callback. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearBulletAnchorWorld();

        // A trigger box answers rays and makes no contacts.
        public static void AddBulletAnchorBox(Vector3 center, Vector3 halfExtents, bool trigger)
        {
            INTERNAL_AddBulletAnchorBox(ref center, ref halfExtents, trigger);
        }

        // One closest-hit ray per origin along the direction; answers how many hit.
        public static int BulletAnchorRayBurst(Vector3[] origins, Vector3 direction, float distance)
        {
            return INTERNAL_BulletAnchorRayBurst(origins, ref direction, distance);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_AddBulletAnchorBox(ref Vector3 center, ref Vector3 halfExtents, bool trigger);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_BulletAnchorRayBurst(Vector3[] origins, ref Vector3 direction, float distance);
    }
}
