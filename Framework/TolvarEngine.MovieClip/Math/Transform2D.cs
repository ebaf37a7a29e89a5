using System;

namespace TolvarEngine.MovieClip
{
    // A decomposed 2D pose. Held by value in the animation system's arrays; every operation
    // mutates its first argument in place. Angles in radians.
    [Serializable]
    public struct Transform2D
    {
        public float x;
        public float y;
        public float skewX;   // angle of the local y axis
        public float skewY;   // angle of the local x axis
        public float scaleX;
        public float scaleY;

        public const float Pi = 3.1415927f;
        const float TwoPi = 2f * Pi;

        public Transform2D(float x, float y, float skewX, float skewY, float scaleX, float scaleY)
        {
            this.x = x; this.y = y; this.skewX = skewX; this.skewY = skewY;
            this.scaleX = scaleX; this.scaleY = scaleY;
        }

        public static readonly Transform2D identity = new Transform2D(0, 0, 0, 0, 1, 1);

        // Reads the y axis angle; writing makes a plain rotation.
        public float rotation
        {
            get { return skewX; }
            set { skewX = value; skewY = value; }
        }

        public static void ToMatrix(Transform2D t, out Matrix3x2 m)
        {
            m.a = t.scaleX * (float)Math.Cos(t.skewY);
            m.b = t.scaleX * (float)Math.Sin(t.skewY);
            m.c = -t.scaleY * (float)Math.Sin(t.skewX);
            m.d = t.scaleY * (float)Math.Cos(t.skewX);
            m.tx = t.x;
            m.ty = t.y;
        }

        public static void Add(ref Transform2D t, Transform2D o)
        {
            t.x += o.x; t.y += o.y; t.skewX += o.skewX; t.skewY += o.skewY;
            t.scaleX *= o.scaleX; t.scaleY *= o.scaleY;
        }

        // A zero scale divisor gives infinities: callers only divide by authored scales.
        public static void Minus(ref Transform2D t, Transform2D o)
        {
            t.x -= o.x; t.y -= o.y; t.skewX -= o.skewX; t.skewY -= o.skewY;
            t.scaleX /= o.scaleX; t.scaleY /= o.scaleY;
        }

        // Wraps into (-pi, pi].
        public static float NormalizeRotation(float r)
        {
            float w = (r + Pi) % TwoPi;
            if (w <= 0)
                w += TwoPi;
            return w - Pi;
        }

        public static void NormalizeRotation(ref Transform2D t)
        {
            t.skewX = NormalizeRotation(t.skewX);
            t.skewY = NormalizeRotation(t.skewY);
        }

        public override string ToString()
        {
            return string.Format("x = {0}, y = {1}, skewX = {2}, skewY = {3}, scaleX = {4}, scaleY = {5}",
                                 x, y, skewX, skewY, scaleX, scaleY);
        }
    }
}
