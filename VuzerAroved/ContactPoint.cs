using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // One contact point of a collision, written by native code straight into script memory: the
    // field order and widths are fixed (32 bytes). The colliders are kept as instance ids and looked
    // up when asked for, so a destroyed collider reads as null.
    [UsedByNativeCode]
    public struct ContactPoint
    {
        internal Vector3 contactPosition;
        internal Vector3 contactNormal;
        internal int thisColliderId;
        internal int otherColliderId;

        public Vector3 point { get { return contactPosition; } }

        public Vector3 normal { get { return contactNormal; } }

        public Collider thisCollider { get { return ColliderFromInstanceId(thisColliderId); } }

        public Collider otherCollider { get { return ColliderFromInstanceId(otherColliderId); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider ColliderFromInstanceId(int instanceID);
    }
}
