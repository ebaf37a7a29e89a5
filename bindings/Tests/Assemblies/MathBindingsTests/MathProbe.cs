using System;
using VuzerAroved;

#pragma warning disable 618  // the older radian members are probed on purpose
#pragma warning disable 1718 // NaN values are compared with themselves on purpose

namespace DerudTests
{
    // Static probes the native tests call: each takes its inputs as a flat float array and
    // returns the script result as floats (bools as 0 or 1), so a C++ table can drive them.
    public static class MathProbe
    {
        static Vector2 V2(float[] a, int i) { return new Vector2(a[i], a[i + 1]); }
        static Vector3 V3(float[] a, int i) { return new Vector3(a[i], a[i + 1], a[i + 2]); }
        static Vector4 V4(float[] a, int i) { return new Vector4(a[i], a[i + 1], a[i + 2], a[i + 3]); }
        static Quaternion Q(float[] a, int i) { return new Quaternion(a[i], a[i + 1], a[i + 2], a[i + 3]); }
        static float[] F(Vector2 v) { return new float[] { v.x, v.y }; }
        static float[] F(Vector3 v) { return new float[] { v.x, v.y, v.z }; }
        static float[] F(Vector4 v) { return new float[] { v.x, v.y, v.z, v.w }; }
        static float[] F(Quaternion q) { return new float[] { q.x, q.y, q.z, q.w }; }
        static float[] F(params float[] f) { return f; }
        static float B(bool b) { return b ? 1f : 0f; }

        static Matrix4x4 M(float[] a, int i)
        {
            Matrix4x4 m = new Matrix4x4();
            for (int k = 0; k < 16; k++)
                m[k] = a[i + k];
            return m;
        }

        static float[] F(Matrix4x4 m)
        {
            float[] r = new float[16];
            for (int k = 0; k < 16; k++)
                r[k] = m[k];
            return r;
        }

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                // Vectors
                case "V2.normalized": return F(V2(a, 0).normalized);
                case "V3.normalized": return F(V3(a, 0).normalized);
                case "V4.normalized": return F(V4(a, 0).normalized);
                case "V3.Normalize": { Vector3 v = V3(a, 0); v.Normalize(); return F(v); }
                case "V2.Normalize static": return F(Vector2.Normalize(V2(a, 0)));
                case "V2.Normalize": { Vector2 v = V2(a, 0); v.Normalize(); return F(v); }
                case "V2.Angle": return F(Vector2.Angle(V2(a, 0), V2(a, 2)));
                case "V3.Angle": return F(Vector3.Angle(V3(a, 0), V3(a, 3)));
                case "V3.AngleBetween": return F(Vector3.AngleBetween(V3(a, 0), V3(a, 3)));
                case "V2.==": return F(B(V2(a, 0) == V2(a, 2)), B(V2(a, 0) != V2(a, 2)), B(V2(a, 0).Equals(V2(a, 2))));
                case "V3.==": return F(B(V3(a, 0) == V3(a, 3)), B(V3(a, 0) != V3(a, 3)), B(V3(a, 0).Equals(V3(a, 3))));
                case "V4.==": return F(B(V4(a, 0) == V4(a, 4)), B(V4(a, 0) != V4(a, 4)), B(V4(a, 0).Equals(V4(a, 4))));
                case "V3.MoveTowards": return F(Vector3.MoveTowards(V3(a, 0), V3(a, 3), a[6]));
                case "V2.MoveTowards": return F(Vector2.MoveTowards(V2(a, 0), V2(a, 2), a[4]));
                case "V4.MoveTowards": return F(Vector4.MoveTowards(V4(a, 0), V4(a, 4), a[8]));
                case "V2.ClampMagnitude": return F(Vector2.ClampMagnitude(V2(a, 0), a[2]));
                case "V3.ClampMagnitude": return F(Vector3.ClampMagnitude(V3(a, 0), a[3]));
                case "V3.Project": return F(Vector3.Project(V3(a, 0), V3(a, 3)));
                case "V3.ProjectOnPlane": return F(Vector3.ProjectOnPlane(V3(a, 0), V3(a, 3)));
                case "V3.Exclude": return F(Vector3.Exclude(V3(a, 0), V3(a, 3)));
                case "V4.Project": return F(Vector4.Project(V4(a, 0), V4(a, 4)));
                case "V3.Cross": return F(Vector3.Cross(V3(a, 0), V3(a, 3)));
                case "V3.Reflect": return F(Vector3.Reflect(V3(a, 0), V3(a, 3)));
                case "V3.Lerp": return F(Vector3.Lerp(V3(a, 0), V3(a, 3), a[6]));
                case "V3.LerpUnclamped": return F(Vector3.LerpUnclamped(V3(a, 0), V3(a, 3), a[6]));
                case "V3.-": return F(-V3(a, 0));
                case "V3.Min": return F(Vector3.Min(V3(a, 0), V3(a, 3)));
                case "V3.Max": return F(Vector3.Max(V3(a, 0), V3(a, 3)));
                case "V3.SmoothDamp":
                {
                    Vector3 velocity = V3(a, 6);
                    Vector3 r = Vector3.SmoothDamp(V3(a, 0), V3(a, 3), ref velocity, a[9], a[10], a[11]);
                    return F(r.x, r.y, r.z, velocity.x, velocity.y, velocity.z);
                }
                case "V2.SmoothDamp":
                {
                    Vector2 velocity = V2(a, 4);
                    Vector2 r = Vector2.SmoothDamp(V2(a, 0), V2(a, 2), ref velocity, a[6], a[7], a[8]);
                    return F(r.x, r.y, velocity.x, velocity.y);
                }
                case "V3.Slerp": return F(Vector3.Slerp(V3(a, 0), V3(a, 3), a[6]));
                case "V3.SlerpUnclamped": return F(Vector3.SlerpUnclamped(V3(a, 0), V3(a, 3), a[6]));
                case "V3.RotateTowards": return F(Vector3.RotateTowards(V3(a, 0), V3(a, 3), a[6], a[7]));
                case "V3.OrthoNormalize2":
                {
                    Vector3 n = V3(a, 0), t = V3(a, 3);
                    Vector3.OrthoNormalize(ref n, ref t);
                    return F(n.x, n.y, n.z, t.x, t.y, t.z);
                }
                case "V3.OrthoNormalize3":
                {
                    Vector3 n = V3(a, 0), t = V3(a, 3), b = V3(a, 6);
                    Vector3.OrthoNormalize(ref n, ref t, ref b);
                    return F(n.x, n.y, n.z, t.x, t.y, t.z, b.x, b.y, b.z);
                }
                case "V2.hash": return F((float)V2(a, 0).GetHashCode());
                case "V3.hash": return F((float)V3(a, 0).GetHashCode());
                case "V3toV2": { Vector2 v = V3(a, 0); return F(v); }
                case "V2toV4": { Vector4 v = V2(a, 0); return F(v); }
                case "V4toV3": { Vector3 v = V4(a, 0); return F(v); }
                case "V2toV3": { Vector3 v = V2(a, 0); return F(v); }

                // Quaternions
                case "Q.Euler": return F(Quaternion.Euler(a[0], a[1], a[2]));
                case "Q.eulerAngles": return F(Q(a, 0).eulerAngles);
                case "Q.EulerRoundTrip": return F(Quaternion.Euler(a[0], a[1], a[2]).eulerAngles);
                case "Q.EulerRotation": return F(Quaternion.EulerRotation(a[0], a[1], a[2]));
                case "Q.ToEulerAngles": return F(Quaternion.ToEulerAngles(Q(a, 0)));
                case "Q.AngleAxis": return F(Quaternion.AngleAxis(a[0], V3(a, 1)));
                case "Q.AxisAngle": return F(Quaternion.AxisAngle(V3(a, 0), a[3]));
                case "Q.ToAngleAxis": { float angle; Vector3 axis; Q(a, 0).ToAngleAxis(out angle, out axis); return F(angle, axis.x, axis.y, axis.z); }
                case "Q.ToAxisAngle": { float angle; Vector3 axis; Q(a, 0).ToAxisAngle(out axis, out angle); return F(angle, axis.x, axis.y, axis.z); }
                case "Q.FromToRotation": return F(Quaternion.FromToRotation(V3(a, 0), V3(a, 3)));
                case "Q.LookRotation": return F(Quaternion.LookRotation(V3(a, 0), V3(a, 3)));
                case "Q.LookRotation1": return F(Quaternion.LookRotation(V3(a, 0)));
                case "Q.Slerp": return F(Quaternion.Slerp(Q(a, 0), Q(a, 4), a[8]));
                case "Q.SlerpUnclamped": return F(Quaternion.SlerpUnclamped(Q(a, 0), Q(a, 4), a[8]));
                case "Q.Lerp": return F(Quaternion.Lerp(Q(a, 0), Q(a, 4), a[8]));
                case "Q.LerpUnclamped": return F(Quaternion.LerpUnclamped(Q(a, 0), Q(a, 4), a[8]));
                case "Q.Inverse": return F(Quaternion.Inverse(Q(a, 0)));
                case "Q.*Q": return F(Q(a, 0) * Q(a, 4));
                case "Q.*V": return F(Q(a, 0) * V3(a, 4));
                case "Q.Angle": return F(Quaternion.Angle(Q(a, 0), Q(a, 4)));
                case "Q.RotateTowards": return F(Quaternion.RotateTowards(Q(a, 0), Q(a, 4), a[8]));
                case "Q.==": return F(B(Q(a, 0) == Q(a, 4)), B(Q(a, 0) != Q(a, 4)), B(Q(a, 0).Equals(Q(a, 4))));
                case "Q.EulerRotate": return F(Quaternion.Euler(a[0], a[1], a[2]) * V3(a, 3));

                // Mathf
                case "Repeat": return F(Mathf.Repeat(a[0], a[1]));
                case "PingPong": return F(Mathf.PingPong(a[0], a[1]));
                case "DeltaAngle": return F(Mathf.DeltaAngle(a[0], a[1]));
                case "LerpAngle": return F(Mathf.LerpAngle(a[0], a[1], a[2]));
                case "MoveTowards": return F(Mathf.MoveTowards(a[0], a[1], a[2]));
                case "MoveTowardsAngle": return F(Mathf.MoveTowardsAngle(a[0], a[1], a[2]));
                case "InverseLerp": return F(Mathf.InverseLerp(a[0], a[1], a[2]));
                case "SmoothStep": return F(Mathf.SmoothStep(a[0], a[1], a[2]));
                case "Gamma": return F(Mathf.Gamma(a[0], a[1], a[2]));
                case "Approximately": return F(B(Mathf.Approximately(a[0], a[1])));
                case "Round": return F(Mathf.Round(a[0]));
                case "RoundToInt": return F((float)Mathf.RoundToInt(a[0]));
                case "CeilToInt": return F((float)Mathf.CeilToInt(a[0]));
                case "FloorToInt": return F((float)Mathf.FloorToInt(a[0]));
                case "Sign": return F(Mathf.Sign(a[0]));
                case "Clamp": return F(Mathf.Clamp(a[0], a[1], a[2]));
                case "Clamp01": return F(Mathf.Clamp01(a[0]));
                case "Lerp": return F(Mathf.Lerp(a[0], a[1], a[2]));
                case "Min": return F(Mathf.Min(a));
                case "Max": return F(Mathf.Max(a));
                case "Abs": return F(Mathf.Abs(a[0]));
                case "Epsilon": return F(Mathf.Epsilon);
                case "SmoothDamp":
                {
                    float velocity = a[2];
                    float r = Mathf.SmoothDamp(a[0], a[1], ref velocity, a[3], a[4], a[5]);
                    return F(r, velocity);
                }
                case "SmoothDampAngle":
                {
                    float velocity = a[2];
                    float r = Mathf.SmoothDampAngle(a[0], a[1], ref velocity, a[3], a[4], a[5]);
                    return F(r, velocity);
                }
                case "LineIntersection":
                {
                    Vector2 result = new Vector2(-7f, -7f);
                    bool hit = Mathf.LineIntersection(V2(a, 0), V2(a, 2), V2(a, 4), V2(a, 6), ref result);
                    return F(B(hit), result.x, result.y);
                }
                case "LineSegmentIntersection":
                {
                    Vector2 result = new Vector2(-7f, -7f);
                    bool hit = Mathf.LineSegmentIntersection(V2(a, 0), V2(a, 2), V2(a, 4), V2(a, 6), ref result);
                    return F(B(hit), result.x, result.y);
                }
                case "ClosestPowerOfTwo": return F((float)Mathf.ClosestPowerOfTwo((int)a[0]));
                case "NextPowerOfTwo": return F((float)Mathf.NextPowerOfTwo((int)a[0]));
                case "IsPowerOfTwo": return F(B(Mathf.IsPowerOfTwo((int)a[0])));
                case "GammaToLinearSpace": return F(Mathf.GammaToLinearSpace(a[0]));
                case "LinearToGammaSpace": return F(Mathf.LinearToGammaSpace(a[0]));
                case "FloatToHalf": return F((float)Mathf.FloatToHalf(a[0]));
                case "HalfToFloat": return F(Mathf.HalfToFloat((ushort)a[0]));
                case "PerlinNoise": return F(Mathf.PerlinNoise(a[0], a[1]));

                // Matrices (sixteen floats in field order)
                case "M.Inverse": return F(Matrix4x4.Inverse(M(a, 0)));
                case "M.Invert": { Matrix4x4 r; bool ok = Matrix4x4.Invert(M(a, 0), out r); float[] f = F(r); float[] o = new float[17]; o[0] = B(ok); Array.Copy(f, 0, o, 1, 16); return o; }
                case "M.Transpose": return F(M(a, 0).transpose);
                case "M.isIdentity": return F(B(M(a, 0).isIdentity));
                case "M.Determinant": return F(M(a, 0).determinant);
                case "M.TRS": return F(Matrix4x4.TRS(V3(a, 0), Q(a, 3), V3(a, 7)));
                case "M.Ortho": return F(Matrix4x4.Ortho(a[0], a[1], a[2], a[3], a[4], a[5]));
                case "M.Perspective": return F(Matrix4x4.Perspective(a[0], a[1], a[2], a[3]));
                case "M.*M": return F(M(a, 0) * M(a, 16));
                case "M.MultiplyPoint": return F(M(a, 0).MultiplyPoint(V3(a, 16)));
                case "M.MultiplyPoint3x4": return F(M(a, 0).MultiplyPoint3x4(V3(a, 16)));
                case "M.MultiplyVector": return F(M(a, 0).MultiplyVector(V3(a, 16)));
                case "M.==": return F(B(M(a, 0) == M(a, 16)), B(M(a, 0) != M(a, 16)), B(M(a, 0).Equals(M(a, 16))));
                case "M.GetRow": return F(M(a, 0).GetRow((int)a[16]));
                case "M.Get2": return F(M(a, 0)[(int)a[16], (int)a[17]]);
            }
            throw new ArgumentException("unknown probe " + op);
        }

        // Text results: ToString forms and the messages of caught exceptions.
        public static string Text(string op, float[] a, string format)
        {
            try
            {
                switch (op)
                {
                    case "V2": return format == null ? V2(a, 0).ToString() : V2(a, 0).ToString(format);
                    case "V3": return format == null ? V3(a, 0).ToString() : V3(a, 0).ToString(format);
                    case "V4": return format == null ? V4(a, 0).ToString() : V4(a, 0).ToString(format);
                    case "Q": return format == null ? Q(a, 0).ToString() : Q(a, 0).ToString(format);
                    case "M": return format == null ? M(a, 0).ToString() : M(a, 0).ToString(format);
                    case "V3.get": return V3(a, 0)[(int)a[3]].ToString();
                    case "V2.set": { Vector2 v = V2(a, 0); v[(int)a[2]] = 9f; return v.ToString(); }
                    case "V4.get": return V4(a, 0)[(int)a[4]].ToString();
                    case "Q.get": return Q(a, 0)[(int)a[4]].ToString();
                    case "M.get": return M(a, 0)[(int)a[16]].ToString();
                    case "M.SetRow": { Matrix4x4 m = M(a, 0); m.SetRow((int)a[16], new Vector4(5f, 6f, 7f, 8f)); return m.ToString(); }
                    case "MinNull": return Mathf.Min((float[])null).ToString();
                    case "RandomToLong": return Mathf.RandomToLong(new System.Random((int)a[0])) >= 0 ? "non-negative" : "negative";
                    case "RandomToLongNull": return Mathf.RandomToLong(null).ToString();
                }
                return "unknown probe " + op;
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }

        // The equality of a vector with a NaN component against itself: ==, !=, Equals.
        public static float[] NaNSelfComparisons()
        {
            Vector3 v = new Vector3(float.NaN, 0f, 0f);
            Quaternion q = new Quaternion(float.NaN, 0f, 0f, 1f);
            Matrix4x4 m = Matrix4x4.identity;
            m.m12 = float.NaN;
            return new float[] { B(v == v), B(v != v), B(v.Equals(v)), B(q == q), B(q != q), B(q.Equals(q)), B(m == m), B(m != m), B(m.Equals(m)) };
        }

        // A million Vector3 operations for the benchmark (adds, scales, dots, normalisations).
        public static float Vector3Workload(int count)
        {
            Vector3 sum = Vector3.zero;
            Vector3 step = new Vector3(0.25f, -0.5f, 1f);
            float dots = 0f;
            for (int i = 0; i < count; i++)
            {
                sum = sum + step * 0.5f;
                dots += Vector3.Dot(sum, step);
                step = Vector3.Cross(step, Vector3.up).normalized + Vector3.one;
            }
            return dots + sum.x;
        }
    }
}
