using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of the 3D joints: ties the rigid body of its game object to another (or to the
    // world when connectedBody is null). Every member is one internal call on the engine joint,
    // which normalises what it is given; a destroyed joint raises NullReferenceException and
    // changes nothing. Main thread.
    public class Joint : Component
    {
        // Null joins the world; the joint's own body is refused with an error and the old one kept.
        public extern Rigidbody connectedBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector3 axis
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_axis(out tmp); return tmp; }
            set { INTERNAL_set_axis(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_axis(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_axis(ref Vector3 value);

        public Vector3 anchor
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_anchor(out tmp); return tmp; }
            set { INTERNAL_set_anchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_anchor(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_anchor(ref Vector3 value);

        public Vector3 connectedAnchor
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_connectedAnchor(out tmp); return tmp; }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_connectedAnchor(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_connectedAnchor(ref Vector3 value);

        public extern bool autoConfigureConnectedAnchor
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Stored as given; infinity reaches the physics joint as the largest float.
        public extern float breakForce
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float breakTorque
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool enableCollision
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool enablePreprocessing
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
