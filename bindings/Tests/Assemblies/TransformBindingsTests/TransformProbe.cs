using System;
using VuzerAroved;

namespace DerudTests
{
    // Static probes over the script Transform for the C++ tests: the transform comes from the
    // engine side, inputs as a flat float array; the tests read the engine transform afterwards.
    public static class TransformProbe
    {
        static Vector3 V(float[] a, int i) { return new Vector3(a[i], a[i + 1], a[i + 2]); }

        public static void Run(string op, Transform t, float[] a)
        {
            switch (op)
            {
                case "RotateAxisWorld": t.Rotate(V(a, 0), a[3], Space.World); break;
                case "RotateAxisSelf": t.Rotate(V(a, 0), a[3]); break;
                case "RotateAroundPoint": t.RotateAround(V(a, 0), V(a, 3), a[6]); break;
                case "LookAt": t.LookAt(V(a, 0), V(a, 3)); break;
                default: throw new ArgumentException("unknown probe " + op);
            }
        }
    }
}
