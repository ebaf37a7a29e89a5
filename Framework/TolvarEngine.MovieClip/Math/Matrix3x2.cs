using System;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // A 2D affine matrix: (px, py) maps to (a·px + c·py + tx, b·px + d·py + ty). The fields
    // are stored row by row (a, c, tx, b, d, ty) because code copies them as six floats.
    [Serializable]
    public struct Matrix3x2
    {
        public float a;
        public float c;
        public float tx;
        public float b;
        public float d;
        public float ty;

        public static void Identity(ref Matrix3x2 m)
        {
            m.a = 1; m.d = 1; m.b = 0; m.c = 0; m.tx = 0; m.ty = 0;
        }

        // m becomes n·m: the result applies m first, then n.
        public static void Concat(ref Matrix3x2 m, Matrix3x2 n)
        {
            float a = n.a * m.a + n.c * m.b;
            float b = n.b * m.a + n.d * m.b;
            float c = n.a * m.c + n.c * m.d;
            float d = n.b * m.c + n.d * m.d;
            float tx = n.a * m.tx + n.c * m.ty + n.tx;
            float ty = n.b * m.tx + n.d * m.ty + n.ty;
            m.a = a; m.b = b; m.c = c; m.d = d; m.tx = tx; m.ty = ty;
        }

        public static void Transform(Matrix3x2 m, ref Vector2 p)
        {
            float x = m.a * p.x + m.c * p.y + m.tx;
            float y = m.b * p.x + m.d * p.y + m.ty;
            p.x = x; p.y = y;
        }

        public static void Translate(ref Matrix3x2 m, float dx, float dy)
        {
            m.tx += dx; m.ty += dy;
        }

        // A scaling applied after m, translation included.
        public static void Scale(ref Matrix3x2 m, float sx, float sy)
        {
            m.a *= sx; m.c *= sx; m.tx *= sx;
            m.b *= sy; m.d *= sy; m.ty *= sy;
        }

        // A rotation applied after m, translation included.
        public static void Rotate(ref Matrix3x2 m, float r)
        {
            float s = (float)Math.Sin(r), k = (float)Math.Cos(r);
            float u = m.a, v = m.b;
            m.a = k * u - s * v; m.b = s * u + k * v;
            u = m.c; v = m.d;
            m.c = k * u - s * v; m.d = s * u + k * v;
            u = m.tx; v = m.ty;
            m.tx = k * u - s * v; m.ty = s * u + k * v;
        }

        // A singular matrix (determinant exactly 0) keeps only its negated translation; a tiny
        // but nonzero determinant is inverted normally.
        public static void Invert(ref Matrix3x2 m)
        {
            float det = m.a * m.d - m.c * m.b;
            if (det == 0)
            {
                m.a = 0; m.b = 0; m.c = 0; m.d = 0;
                m.tx = -m.tx; m.ty = -m.ty;
                return;
            }
            double i = 1.0 / det;
            float a = (float)(m.d * i), d = (float)(m.a * i);
            float b = (float)(-m.b * i), c = (float)(-m.c * i);
            float tx = (float)((m.c * (double)m.ty - m.d * (double)m.tx) * i);
            float ty = (float)((m.b * (double)m.tx - m.a * (double)m.ty) * i);
            m.a = a; m.b = b; m.c = c; m.d = d; m.tx = tx; m.ty = ty;
        }

        // The scale signs are not determined by the matrix: the caller supplies them.
        public static void ToTransform(Matrix3x2 m, out Transform2D t, bool positiveScaleX, bool positiveScaleY)
        {
            t.x = m.tx;
            t.y = m.ty;
            t.scaleX = (float)Math.Sqrt(m.a * m.a + m.b * m.b);
            if (!positiveScaleX)
                t.scaleX = -t.scaleX;
            t.scaleY = (float)Math.Sqrt(m.c * m.c + m.d * m.d);
            if (!positiveScaleY)
                t.scaleY = -t.scaleY;
            t.skewX = Angle(m.d / t.scaleY, -m.c / t.scaleY);
            t.skewY = Angle(m.a / t.scaleX, m.b / t.scaleX);
        }

        // acos gives |angle|; the sign comes from whether asin agrees with it. Rounding to four
        // decimals absorbs float noise near pi/2 and pi.
        static float Angle(float cosine, float sine)
        {
            double p = Math.Acos(cosine);
            double q = Math.Asin(sine);
            double q2 = q >= 0 ? Math.PI - q : q - Math.PI;
            double rp = Math.Round(p, 4, MidpointRounding.ToEven);
            if (rp == Math.Round(q, 4, MidpointRounding.ToEven) || rp == Math.Round(q2, 4, MidpointRounding.ToEven))
                return (float)p;
            return (float)-p;
        }

        public override string ToString()
        {
            return string.Format("a = {0}, b = {1}, c = {2}, d = {3}, tx = {4}, ty = {5}", a, b, c, d, tx, ty);
        }
    }
}
