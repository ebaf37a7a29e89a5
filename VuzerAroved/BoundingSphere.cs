namespace VuzerAroved
{
    // A sphere as centre and radius, as the culling queries take it. Pure value type.
    [UsedByNativeCode]
    public struct BoundingSphere
    {
        public Vector3 position;
        public float radius;

        public BoundingSphere(Vector3 pos, float rad)
        {
            position = pos;
            radius = rad;
        }

        // (x, y, z) is the centre, w the radius.
        public BoundingSphere(Vector4 packedSphere)
        {
            position = new Vector3(packedSphere.x, packedSphere.y, packedSphere.z);
            radius = packedSphere.w;
        }
    }
}
