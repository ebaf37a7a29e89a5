namespace VuzerAroved
{
    // A spring pulling towards a target position (for a hinge, an angle in degrees); also a
    // wheel's suspension. Three 32-bit fields in a fixed order, read and filled by native code.
    [UsedByNativeCode]
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }
}
