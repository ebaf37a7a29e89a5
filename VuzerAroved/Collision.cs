using System;
using System.Collections;

namespace VuzerAroved
{
    // The argument of the collision messages, made by native code for each message from the
    // receiver's point of view: the rigid body and collider are the other party's, each contact's
    // thisCollider is the receiver's, and the second object of a pair sees the relative velocity
    // and the normals negated. The field order is fixed; script code adds only getters.
    [UsedByNativeCode]
    public class Collision
    {
        internal Vector3 collisionImpulse;
        internal Vector3 collisionRelativeVelocity;
        internal Rigidbody collisionRigidbody;
        internal Collider collisionCollider;
        internal ContactPoint[] collisionContacts;

        public Vector3 relativeVelocity { get { return collisionRelativeVelocity; } }

        public Rigidbody rigidbody { get { return collisionRigidbody; } }

        public Collider collider { get { return collisionCollider; } }

        public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }

        public GameObject gameObject { get { return rigidbody != null ? rigidbody.gameObject : collider.gameObject; } }

        // The array itself, not a copy: a collision is made new for each message.
        public ContactPoint[] contacts { get { return collisionContacts; } }

        public virtual IEnumerator GetEnumerator()
        {
            return contacts.GetEnumerator();
        }

        public Vector3 impulse { get { return collisionImpulse; } }

        [Obsolete("Use Collision.relativeVelocity instead.")]
        public Vector3 impactForceSum { get { return relativeVelocity; } }

        [Obsolete("Will always return zero.")]
        public Vector3 frictionForceSum { get { return Vector3.zero; } }

        [Obsolete("Please use Collision.rigidbody, Collision.transform or Collision.collider instead")]
        public Component other { get { return rigidbody != null ? (Component)rigidbody : (Component)collider; } }
    }
}
