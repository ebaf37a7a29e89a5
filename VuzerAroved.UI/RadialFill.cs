using VuzerAroved;

namespace VuzerAroved.UI
{
    // The radial fill's cut of one quad, shared by the UI image and the widget toolkit's sprites
    // (UIBasicSprite.RadialCut): the corners move along the quad's edges to the line at the fill's
    // angle from one corner (0 to 3), so a pie slice of a quarter turn remains.
    internal static class RadialFill
    {
        // Amounts below this draw nothing; above its complement a quad is drawn uncut.
        const float SmallestFill = 0.001f;
        const float LargestCut = 0.999f;
        const float QuarterTurn = 90f * Mathf.Deg2Rad;

        // Cuts the quad (positions and UVs alike) to the pie slice of `fill` seen from `corner`;
        // returns whether anything is left to draw.
        public static bool Cut(Vector2[] xy, Vector2[] uv, float fill, bool invert, int corner)
        {
            if (fill < SmallestFill)
                return false;
            if ((corner & 1) == 1)
                invert = !invert;
            if (!invert && fill > LargestCut)
                return true;
            float angle = Mathf.Clamp01(fill);
            if (invert)
                angle = 1f - angle;
            angle *= QuarterTurn;
            float cos = Mathf.Cos(angle);
            float sin = Mathf.Sin(angle);
            Cut(xy, cos, sin, invert, corner);
            Cut(uv, cos, sin, invert, corner);
            return true;
        }

        public static void Cut(Vector2[] xy, float cos, float sin, bool invert, int corner)
        {
            int i0 = corner;
            int i1 = (corner + 1) % 4;
            int i2 = (corner + 2) % 4;
            int i3 = (corner + 3) % 4;
            if ((corner & 1) == 1)
                CutOddCorner(xy, cos, sin, invert, i0, i1, i2, i3);
            else
                CutEvenCorner(xy, cos, sin, invert, i0, i1, i2, i3);
        }

        static void CutOddCorner(Vector2[] xy, float cos, float sin, bool invert, int i0, int i1, int i2, int i3)
        {
            if (sin > cos)
            {
                cos /= sin;
                sin = 1f;
                if (invert)
                {
                    xy[i1].x = Mathf.Lerp(xy[i0].x, xy[i2].x, cos);
                    xy[i2].x = xy[i1].x;
                }
            }
            else if (cos > sin)
            {
                sin /= cos;
                cos = 1f;
                if (!invert)
                {
                    xy[i2].y = Mathf.Lerp(xy[i0].y, xy[i2].y, sin);
                    xy[i3].y = xy[i2].y;
                }
            }
            else
            {
                cos = 1f;
                sin = 1f;
            }
            if (!invert)
                xy[i3].x = Mathf.Lerp(xy[i0].x, xy[i2].x, cos);
            else
                xy[i1].y = Mathf.Lerp(xy[i0].y, xy[i2].y, sin);
        }

        static void CutEvenCorner(Vector2[] xy, float cos, float sin, bool invert, int i0, int i1, int i2, int i3)
        {
            if (cos > sin)
            {
                sin /= cos;
                cos = 1f;
                if (!invert)
                {
                    xy[i1].y = Mathf.Lerp(xy[i0].y, xy[i2].y, sin);
                    xy[i2].y = xy[i1].y;
                }
            }
            else if (sin > cos)
            {
                cos /= sin;
                sin = 1f;
                if (invert)
                {
                    xy[i2].x = Mathf.Lerp(xy[i0].x, xy[i2].x, cos);
                    xy[i3].x = xy[i2].x;
                }
            }
            else
            {
                cos = 1f;
                sin = 1f;
            }
            if (invert)
                xy[i3].y = Mathf.Lerp(xy[i0].y, xy[i2].y, sin);
            else
                xy[i1].x = Mathf.Lerp(xy[i0].x, xy[i2].x, cos);
        }
    }
}
