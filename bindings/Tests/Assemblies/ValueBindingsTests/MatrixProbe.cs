using System;
using VuzerAroved;

namespace DerudTests
{
    // The Matrix4x4 members the math probes leave out. Matrices come as 16 floats in field
    // order (column after column), vectors and quaternions as their components.
    public static class MatrixProbe
    {
        static Vector3 V3(float[] a, int i) { return new Vector3(a[i], a[i + 1], a[i + 2]); }
        static Vector4 V4(float[] a, int i) { return new Vector4(a[i], a[i + 1], a[i + 2], a[i + 3]); }
        static float[] F(Vector3 v) { return new float[] { v.x, v.y, v.z }; }
        static float[] F(Vector4 v) { return new float[] { v.x, v.y, v.z, v.w }; }
        static float B(bool b) { return ProbeSupport.B(b); }

        static Matrix4x4 M(float[] a, int i)
        {
            Matrix4x4 m = new Matrix4x4();
            m.m00 = a[i]; m.m10 = a[i + 1]; m.m20 = a[i + 2]; m.m30 = a[i + 3];
            m.m01 = a[i + 4]; m.m11 = a[i + 5]; m.m21 = a[i + 6]; m.m31 = a[i + 7];
            m.m02 = a[i + 8]; m.m12 = a[i + 9]; m.m22 = a[i + 10]; m.m32 = a[i + 11];
            m.m03 = a[i + 12]; m.m13 = a[i + 13]; m.m23 = a[i + 14]; m.m33 = a[i + 15];
            return m;
        }

        static float[] F(Matrix4x4 m)
        {
            return new float[] { m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31, m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33 };
        }

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                case "GetColumn": return F(M(a, 0).GetColumn((int)a[16]));
                case "GetRow": return F(M(a, 0).GetRow((int)a[16]));
                case "SetColumn": { Matrix4x4 m = M(a, 0); m.SetColumn((int)a[16], V4(a, 17)); return F(m); }
                case "SetRow": { Matrix4x4 m = M(a, 0); m.SetRow((int)a[16], V4(a, 17)); return F(m); }
                // index, value: the one-number indexer writes field index
                case "Set1": { Matrix4x4 m = M(a, 0); m[(int)a[16]] = a[17]; return F(m); }
                case "Set2": { Matrix4x4 m = M(a, 0); m[(int)a[16], (int)a[17]] = a[18]; return F(m); }
                case "Get1": return new float[] { M(a, 0)[(int)a[16]] };
                case "Scale": return F(Matrix4x4.Scale(V3(a, 0)));
                case "zero": return F(Matrix4x4.zero);
                case "identity": return F(Matrix4x4.identity);
                case "*V4": return F(M(a, 0) * V4(a, 16));
                case "MultiplyPoint": return F(M(a, 0).MultiplyPoint(V3(a, 16)));
                case "MultiplyPoint3x4": return F(M(a, 0).MultiplyPoint3x4(V3(a, 16)));
                case "MultiplyVector": return F(M(a, 0).MultiplyVector(V3(a, 16)));
                case "SetTRS": { Matrix4x4 m = Matrix4x4.zero; m.SetTRS(V3(a, 0), new Quaternion(a[3], a[4], a[5], a[6]), V3(a, 7)); return F(m); }
                case "inverse": return F(M(a, 0).inverse);
                case "Invert": { Matrix4x4 r; bool ok = Matrix4x4.Invert(M(a, 0), out r); float[] f = F(r); float[] o = new float[17]; o[0] = B(ok); Array.Copy(f, 0, o, 1, 16); return o; }
                case "Determinant": return new float[] { Matrix4x4.Determinant(M(a, 0)) };
                case "isIdentity": return new float[] { B(M(a, 0).isIdentity) };
                // == != Equals(boxed matrix) Equals(other type) Equals(null)
                case "==":
                {
                    Matrix4x4 l = M(a, 0);
                    Matrix4x4 r = M(a, 16);
                    return new float[] { B(l == r), B(l != r), B(l.Equals((object)r)), B(l.Equals(new Vector4())), B(l.Equals(null)) };
                }
            }
            throw new ArgumentException("unknown probe " + op);
        }

        public static string Text(string op, float[] a, string text)
        {
            try
            {
                switch (op)
                {
                    case "ToString": return text == null ? M(a, 0).ToString() : M(a, 0).ToString(text);
                    case "hash": return M(a, 0).GetHashCode().ToString();
                    case "Get2": return M(a, 0)[(int)a[16], (int)a[17]].ToString();
                    case "Set1": { Matrix4x4 m = M(a, 0); m[(int)a[16]] = 1f; return "none"; }
                    case "GetColumn": return M(a, 0).GetColumn((int)a[16]).ToString();
                    case "SetRow": { Matrix4x4 m = M(a, 0); m.SetRow((int)a[16], Vector4.one); return "none"; }
                }
                return "unknown probe " + op;
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }
    }
}
