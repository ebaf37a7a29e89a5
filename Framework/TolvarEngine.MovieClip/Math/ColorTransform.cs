using System;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // Colour = source · multiplier + offset, per channel.
    [Serializable]
    public struct ColorTransform
    {
        public Color offset;
        public Vector4 multiplier;

        // Every colour reset copies this value.
        public static readonly ColorTransform identity = new ColorTransform
        {
            offset = new Color(0, 0, 0, 0),
            multiplier = new Vector4(1, 1, 1, 1),
        };

        const float EqualEpsilon = 9.9999994e-11f;

        public static void Concat(ref ColorTransform ct, ColorTransform o)
        {
            ct.offset.r += o.offset.r; ct.offset.g += o.offset.g;
            ct.offset.b += o.offset.b; ct.offset.a += o.offset.a;
            ct.multiplier.x *= o.multiplier.x; ct.multiplier.y *= o.multiplier.y;
            ct.multiplier.z *= o.multiplier.z; ct.multiplier.w *= o.multiplier.w;
        }

        // A difference, used as a tween delta.
        public static void Minus(out ColorTransform r, ColorTransform p, ColorTransform q)
        {
            r.offset = new Color(p.offset.r - q.offset.r, p.offset.g - q.offset.g,
                                 p.offset.b - q.offset.b, p.offset.a - q.offset.a);
            r.multiplier = new Vector4(p.multiplier.x - q.multiplier.x, p.multiplier.y - q.multiplier.y,
                                       p.multiplier.z - q.multiplier.z, p.multiplier.w - q.multiplier.w);
        }

        public static bool IsEqual(ColorTransform p, ColorTransform q)
        {
            float dr = p.offset.r - q.offset.r, dg = p.offset.g - q.offset.g;
            float db = p.offset.b - q.offset.b, da = p.offset.a - q.offset.a;
            float mx = p.multiplier.x - q.multiplier.x, my = p.multiplier.y - q.multiplier.y;
            float mz = p.multiplier.z - q.multiplier.z, mw = p.multiplier.w - q.multiplier.w;
            return dr * dr + dg * dg + db * db + da * da < EqualEpsilon
                && mx * mx + my * my + mz * mz + mw * mw < EqualEpsilon;
        }

        public override string ToString()
        {
            return string.Format("offset = {0}, multiplier = {1}", offset, multiplier);
        }
    }
}
