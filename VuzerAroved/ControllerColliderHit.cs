namespace VuzerAroved
{
    // The argument of "OnControllerColliderHit": made by native code, new for each collider a
    // character controller touches while it moves. The field order is fixed (native code writes
    // the fields at the offsets the runtime reports); script code adds only getters.
    [UsedByNativeCode]
    public class ControllerColliderHit
    {
        internal CharacterController ccController;
        internal Collider ccCollider;
        internal Vector3 ccPoint;
        internal Vector3 ccNormal;
        internal Vector3 ccMoveDirection;
        internal float ccMoveLength;
        internal int ccPush;

        public CharacterController controller { get { return ccController; } }

        public Collider collider { get { return ccCollider; } }

        public Rigidbody rigidbody { get { return collider.attachedRigidbody; } }

        public GameObject gameObject { get { return collider.gameObject; } }

        public Transform transform { get { return collider.transform; } }

        public Vector3 point { get { return ccPoint; } }

        public Vector3 normal { get { return ccNormal; } }

        public Vector3 moveDirection { get { return ccMoveDirection; } }

        public float moveLength { get { return ccMoveLength; } }

        public bool push
        {
            get { return ccPush != 0; }
            set { ccPush = value ? 1 : 0; }
        }
    }
}
