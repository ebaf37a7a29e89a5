using System;
using VuzerAroved;

#pragma warning disable 618  // the older Rect edge names are probed on purpose

namespace DerudTests
{
    // Static probes over the script geometry types, in the style of MathProbe: inputs as a flat
    // float array, results as floats (bools as 0 or 1).
    public static class GeometryProbe
    {
        static Vector2 V2(float[] a, int i) { return new Vector2(a[i], a[i + 1]); }
        static Vector3 V3(float[] a, int i) { return new Vector3(a[i], a[i + 1], a[i + 2]); }
        static Rect R(float[] a, int i) { return new Rect(a[i], a[i + 1], a[i + 2], a[i + 3]); }
        static Bounds Bx(float[] a, int i) { return new Bounds(V3(a, i), V3(a, i + 3)); }
        static float[] F(params float[] f) { return f; }
        static float[] F(Vector2 v) { return new float[] { v.x, v.y }; }
        static float[] F(Vector3 v) { return new float[] { v.x, v.y, v.z }; }
        static float[] F(Rect r) { return new float[] { r.x, r.y, r.width, r.height }; }
        static float[] F(Bounds b) { return new float[] { b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z }; }
        static float[] F(Plane p) { return new float[] { p.normal.x, p.normal.y, p.normal.z, p.distance }; }
        static float B(bool b) { return b ? 1f : 0f; }

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                // Rect: inputs start with x, y, width, height
                case "Rect.Contains2": return F(B(R(a, 0).Contains(V2(a, 4))));
                case "Rect.Contains3": return F(B(R(a, 0).Contains(V3(a, 4))));
                case "Rect.ContainsInverse": return F(B(R(a, 0).Contains(V3(a, 4), false)), B(R(a, 0).Contains(V3(a, 4), true)));
                case "Rect.Overlaps": return F(B(R(a, 0).Overlaps(R(a, 4))), B(R(a, 0).Overlaps(R(a, 4), false)), B(R(a, 0).Overlaps(R(a, 4), true)));
                case "Rect.set_xMin": { Rect r = R(a, 0); r.xMin = a[4]; return F(r); }
                case "Rect.set_yMin": { Rect r = R(a, 0); r.yMin = a[4]; return F(r); }
                case "Rect.set_xMax": { Rect r = R(a, 0); r.xMax = a[4]; return F(r); }
                case "Rect.set_yMax": { Rect r = R(a, 0); r.yMax = a[4]; return F(r); }
                case "Rect.set_min": { Rect r = R(a, 0); r.min = V2(a, 4); return F(r); }
                case "Rect.set_max": { Rect r = R(a, 0); r.max = V2(a, 4); return F(r); }
                case "Rect.set_center": { Rect r = R(a, 0); r.center = V2(a, 4); return F(r); }
                case "Rect.set_position": { Rect r = R(a, 0); r.position = V2(a, 4); return F(r); }
                case "Rect.set_size": { Rect r = R(a, 0); r.size = V2(a, 4); return F(r); }
                case "Rect.edges": { Rect r = R(a, 0); return F(r.left, r.top, r.right, r.bottom, r.xMin, r.yMin, r.xMax, r.yMax, r.center.x, r.center.y); }
                case "Rect.MinMaxRect": return F(Rect.MinMaxRect(a[0], a[1], a[2], a[3]));
                case "Rect.FromVectors": return F(new Rect(V2(a, 0), V2(a, 2)));
                case "Rect.Copy": return F(new Rect(R(a, 0)));
                case "Rect.Set": { Rect r = new Rect(); r.Set(a[0], a[1], a[2], a[3]); return F(r); }
                case "Rect.NormalizedToPoint": return F(Rect.NormalizedToPoint(R(a, 0), V2(a, 4)));
                case "Rect.PointToNormalized": return F(Rect.PointToNormalized(R(a, 0), V2(a, 4)));
                case "Rect.==": return F(B(R(a, 0) == R(a, 4)), B(R(a, 0) != R(a, 4)), B(R(a, 0).Equals(R(a, 4))));
                case "Rect.GetHashCode": return F((float)R(a, 0).GetHashCode());
                case "Rect.HashesEqual": return F(B(R(a, 0).GetHashCode() == R(a, 4).GetHashCode()));

                // Bounds: inputs start with center, size
                case "Bounds.new": return F(Bx(a, 0));
                case "Bounds.minmax": { Bounds b = Bx(a, 0); Vector3 mn = b.min, mx = b.max, s = b.size; return F(mn.x, mn.y, mn.z, mx.x, mx.y, mx.z, s.x, s.y, s.z); }
                case "Bounds.SetMinMax": { Bounds b = new Bounds(); b.SetMinMax(V3(a, 0), V3(a, 3)); return F(b); }
                case "Bounds.set_min": { Bounds b = Bx(a, 0); b.min = V3(a, 6); return F(b); }
                case "Bounds.set_max": { Bounds b = Bx(a, 0); b.max = V3(a, 6); return F(b); }
                case "Bounds.set_size": { Bounds b = Bx(a, 0); b.size = V3(a, 6); return F(b); }
                case "Bounds.EncapsulatePoint": { Bounds b = Bx(a, 0); b.Encapsulate(V3(a, 6)); return F(b); }
                case "Bounds.EncapsulateBounds": { Bounds b = Bx(a, 0); b.Encapsulate(Bx(a, 6)); return F(b); }
                case "Bounds.ExpandFloat": { Bounds b = Bx(a, 0); b.Expand(a[6]); return F(b); }
                case "Bounds.ExpandVector": { Bounds b = Bx(a, 0); b.Expand(V3(a, 6)); return F(b); }
                case "Bounds.Intersects": return F(B(Bx(a, 0).Intersects(Bx(a, 6))));
                case "Bounds.Contains": return F(B(Bx(a, 0).Contains(V3(a, 6))));
                case "Bounds.SqrDistance": return F(Bx(a, 0).SqrDistance(V3(a, 6)));
                case "Bounds.ClosestPoint": return F(Bx(a, 0).ClosestPoint(V3(a, 6)));
                case "Bounds.IntersectRay":
                {
                    Bounds b = Bx(a, 0);
                    Ray ray = new Ray(V3(a, 6), V3(a, 9));
                    float distance = 123f;
                    bool hit = b.IntersectRay(ray, out distance);
                    return F(B(hit), distance, B(b.IntersectRay(ray)));
                }
                case "Bounds.==": return F(B(Bx(a, 0) == Bx(a, 6)), B(Bx(a, 0) != Bx(a, 6)), B(Bx(a, 0).Equals(Bx(a, 6))));
                case "Bounds.HashesEqual": return F(B(Bx(a, 0).GetHashCode() == Bx(a, 6).GetHashCode()));

                // Plane
                case "Plane.NormalPoint": return F(new Plane(V3(a, 0), V3(a, 3)));
                case "Plane.NormalDistance": return F(new Plane(V3(a, 0), a[3]));
                case "Plane.ThreePoints": return F(new Plane(V3(a, 0), V3(a, 3), V3(a, 6)));
                case "Plane.SetNormalAndPosition": { Plane p = new Plane(); p.SetNormalAndPosition(V3(a, 0), V3(a, 3)); return F(p); }
                case "Plane.Set3Points": { Plane p = new Plane(); p.Set3Points(V3(a, 0), V3(a, 3), V3(a, 6)); return F(p); }
                case "Plane.set_normal": { Plane p = new Plane(); p.normal = V3(a, 0); p.distance = a[3]; return F(p); }
                // a plane from a normal and a distance, then a point
                case "Plane.Sides": { Plane p = new Plane(V3(a, 0), a[3]); return F(p.GetDistanceToPoint(V3(a, 4)), B(p.GetSide(V3(a, 4)))); }
                case "Plane.SameSide": return F(B(new Plane(V3(a, 0), a[3]).SameSide(V3(a, 4), V3(a, 7))));
                case "Plane.Raycast":
                {
                    Plane p = new Plane(V3(a, 0), a[3]);
                    float enter = 123f;
                    bool hit = p.Raycast(new Ray(V3(a, 4), V3(a, 7)), out enter);
                    return F(B(hit), enter);
                }

                // Rays
                case "Ray.new": { Ray r = new Ray(V3(a, 0), V3(a, 3)); return F(r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z); }
                case "Ray.set_direction": { Ray r = new Ray(); r.direction = V3(a, 0); return F(r.direction); }
                case "Ray.GetPoint": return F(new Ray(V3(a, 0), V3(a, 3)).GetPoint(a[6]));
                case "Ray2D.new": { Ray2D r = new Ray2D(V2(a, 0), V2(a, 2)); return F(r.origin.x, r.origin.y, r.direction.x, r.direction.y); }
                case "Ray2D.set_direction": { Ray2D r = new Ray2D(); r.direction = V2(a, 0); return F(r.direction); }
                case "Ray2D.GetPoint": return F(new Ray2D(V2(a, 0), V2(a, 2)).GetPoint(a[4]));

                case "BoundingSphere.new": { BoundingSphere s = new BoundingSphere(V3(a, 0), a[3]); return F(s.position.x, s.position.y, s.position.z, s.radius); }
                case "BoundingSphere.packed": { BoundingSphere s = new BoundingSphere(new Vector4(a[0], a[1], a[2], a[3])); return F(s.position.x, s.position.y, s.position.z, s.radius); }
            }
            throw new ArgumentException("unknown probe " + op);
        }

        public static string Text(string op, float[] a, string format)
        {
            switch (op)
            {
                case "Rect": return format == null ? R(a, 0).ToString() : R(a, 0).ToString(format);
                case "Bounds": return format == null ? Bx(a, 0).ToString() : Bx(a, 0).ToString(format);
                case "Ray": return format == null ? new Ray(V3(a, 0), V3(a, 3)).ToString() : new Ray(V3(a, 0), V3(a, 3)).ToString(format);
                case "Ray2D": return format == null ? new Ray2D(V2(a, 0), V2(a, 2)).ToString() : new Ray2D(V2(a, 0), V2(a, 2)).ToString(format);
            }
            throw new ArgumentException("unknown probe " + op);
        }
    }
}
