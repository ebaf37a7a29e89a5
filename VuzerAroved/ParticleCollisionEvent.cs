using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One particle's hit on a collider, as the collision module recorded it (40 bytes, copied in
    // place by GetCollisionEvents).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct ParticleCollisionEvent
    {
        private Vector3 m_Intersection;
        private Vector3 m_Normal;
        private Vector3 m_Velocity;
        private int m_ColliderInstanceID;

        public Vector3 intersection { get { return m_Intersection; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 velocity { get { return m_Velocity; } }

        // Any collider component, 2D ones too; null once it is gone.
        public Component colliderComponent { get { return InstanceIDToColliderComponent(m_ColliderInstanceID); } }

        [Obsolete("collider property is deprecated. Use colliderComponent instead, which supports Collider and Collider2D components.")]
        public Component collider { get { return InstanceIDToCollider(m_ColliderInstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component InstanceIDToCollider(int instanceID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component InstanceIDToColliderComponent(int instanceID);
    }
}
