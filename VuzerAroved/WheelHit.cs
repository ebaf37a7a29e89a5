namespace VuzerAroved
{
    // One ground contact of a wheel, filled by the physics scene: four vectors, three floats and
    // the ground collider's reference (8-byte aligned on a 64-bit runtime, so the record is 72
    // bytes there). Native code writes the reference through the collector's write barrier.
    [UsedByNativeCode]
    public struct WheelHit
    {
        private Vector3 wheelHitPoint;
        private Vector3 wheelHitNormal;
        private Vector3 wheelHitForwardDir;
        private Vector3 wheelHitSidewaysDir;
        private float wheelHitForce;
        private float wheelHitForwardSlip;
        private float wheelHitSidewaysSlip;
        private Collider wheelHitCollider;

        public Collider collider { get { return wheelHitCollider; } set { wheelHitCollider = value; } }

        public Vector3 point { get { return wheelHitPoint; } set { wheelHitPoint = value; } }

        public Vector3 normal { get { return wheelHitNormal; } set { wheelHitNormal = value; } }

        public Vector3 forwardDir { get { return wheelHitForwardDir; } set { wheelHitForwardDir = value; } }

        public Vector3 sidewaysDir { get { return wheelHitSidewaysDir; } set { wheelHitSidewaysDir = value; } }

        public float force { get { return wheelHitForce; } set { wheelHitForce = value; } }

        public float forwardSlip { get { return wheelHitForwardSlip; } set { wheelHitForwardSlip = value; } }

        public float sidewaysSlip { get { return wheelHitSidewaysSlip; } set { wheelHitSidewaysSlip = value; } }
    }
}
