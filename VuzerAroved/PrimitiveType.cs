namespace VuzerAroved
{
    // The kind of primitive GameObject.CreatePrimitive makes (32-bit on the native side).
    public enum PrimitiveType
    {
        Sphere = 0,
        Capsule = 1,
        Cylinder = 2,
        Cube = 3,
        Plane = 4,
        Quad = 5,
    }
}
