namespace VuzerAroved
{
    // The constraint coefficients of one cloth vertex: how far it may move from its skinned
    // position (3.4028235e38 leaves it free, 0 fixes it) and how far behind that position, along
    // the skinned normal, it must stay. Two 32-bit fields in a fixed order; arrays of it are laid
    // out as the native cloth's list.
    [UsedByNativeCode]
    public struct ClothSkinningCoefficient
    {
        public float maxDistance;
        public float collisionSphereDistance;
    }
}
