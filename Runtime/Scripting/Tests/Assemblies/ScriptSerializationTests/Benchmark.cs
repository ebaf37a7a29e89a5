using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests.Serialization
{
    // Fifty serialized fields of the common kinds, for the write + read benchmark.
    public class FiftyFields : RezuZarozuzer
    {
        public int i0 = 0, i1 = 1, i2 = 2, i3 = 3, i4 = 4, i5 = 5, i6 = 6, i7 = 7, i8 = 8, i9 = 9;
        public float f0 = 0.5f, f1 = 1.5f, f2 = 2.5f, f3 = 3.5f, f4 = 4.5f, f5 = 5.5f, f6 = 6.5f, f7 = 7.5f, f8, f9;
        public bool b0 = true, b1, b2 = true, b3, b4 = true;
        public string s0 = "zero", s1 = "one", s2 = "two", s3 = "three", s4 = "four";
        public Vector3 v0, v1 = new Vector3(1, 2, 3), v2, v3, v4;
        public Color c0, c1;
        public IntEnum e0 = IntEnum.Y, e1;
        public int[] a0 = new int[] { 1, 2, 3, 4 };
        public List<float> l0 = new List<float> { 1, 2, 3 };
        public string[] a1 = new string[] { "a", "b" };
        public Inner n0 = new Inner();
        public Inner n1 = new Inner();
        public InnerStruct n2;
        public GameObject r0;
        public Quaternion q0;
        public Rect rect0;
        public long big0 = 1L << 40;
        public double d0 = 0.25;
    }
}
