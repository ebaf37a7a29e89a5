using System;
using VuzerAroved;

namespace DerudTests
{
    // Frustum planes for the native tests. Matrices come as 16 floats in field order (column
    // after column); plane sets as a count then (nx, ny, nz, distance) per plane; boxes as
    // (centre, extents).
    public static class GeometryUtilityProbe
    {
        static Matrix4x4 M(float[] a, int i)
        {
            Matrix4x4 m = new Matrix4x4();
            for (int k = 0; k < 16; k++)
                m[k] = a[i + k];
            return m;
        }

        static Plane[] Planes(float[] a, ref int i)
        {
            int n = (int)a[i++];
            if (n < 0)
                return null;
            Plane[] planes = new Plane[n];
            for (int k = 0; k < n; k++, i += 4)
            {
                // The normal as given (the constructors would normalise it).
                planes[k].normal = new Vector3(a[i], a[i + 1], a[i + 2]);
                planes[k].distance = a[i + 3];
            }
            return planes;
        }

        static float[] F(Plane[] planes)
        {
            float[] o = new float[planes.Length * 4];
            for (int k = 0; k < planes.Length; k++)
            {
                o[4 * k] = planes[k].normal.x;
                o[4 * k + 1] = planes[k].normal.y;
                o[4 * k + 2] = planes[k].normal.z;
                o[4 * k + 3] = planes[k].distance;
            }
            return o;
        }

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                case "CalculateFrustumPlanes": return F(GeometryUtility.CalculateFrustumPlanes(M(a, 0)));
                // planes, then boxes of six floats each -> one result per box
                case "TestPlanesAABB":
                {
                    int i = 0;
                    Plane[] planes = Planes(a, ref i);
                    float[] o = new float[(a.Length - i) / 6];
                    for (int k = 0; k < o.Length; k++, i += 6)
                    {
                        Bounds b = new Bounds(new Vector3(a[i], a[i + 1], a[i + 2]), Vector3.zero);
                        b.extents = new Vector3(a[i + 3], a[i + 4], a[i + 5]);
                        o[k] = ProbeSupport.B(GeometryUtility.TestPlanesAABB(planes, b));
                    }
                    return o;
                }
                // the planes of a perspective matrix (fov, aspect, near, far), then TestPlanesAABB of the boxes
                case "PerspectiveCull":
                {
                    Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Perspective(a[0], a[1], a[2], a[3]));
                    float[] o = new float[(a.Length - 4) / 6];
                    for (int k = 0, i = 4; k < o.Length; k++, i += 6)
                    {
                        Bounds b = new Bounds(new Vector3(a[i], a[i + 1], a[i + 2]), Vector3.zero);
                        b.extents = new Vector3(a[i + 3], a[i + 4], a[i + 5]);
                        o[k] = ProbeSupport.B(GeometryUtility.TestPlanesAABB(planes, b));
                    }
                    return o;
                }
            }
            throw new ArgumentException("unknown probe " + op);
        }

        public static string Text(string op, float[] a, string text)
        {
            switch (op)
            {
                case "TestNull": return Catch(() => GeometryUtility.TestPlanesAABB(null, new Bounds()));
                // The private extraction call with a null or too short array.
                case "ExtractInto":
                {
                    int n = (int)a[0];
                    Plane[] planes = n < 0 ? null : new Plane[n];
                    return Catch(() => ProbeSupport.Call(typeof(GeometryUtility), "INTERNAL_CALL_Internal_ExtractPlanes", null, planes, Matrix4x4.identity));
                }
            }
            return "unknown probe " + op;
        }

        static string Catch(Action action)
        {
            return ProbeSupport.Catch(action);
        }
    }
}
