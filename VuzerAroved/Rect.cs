using System;

namespace VuzerAroved
{
    // A rectangle as its minimum corner and its size (the engine's four-float rectangle, field
    // for field). Width and height may be negative: the plain queries then see an empty
    // rectangle, the allow-inverse forms treat the corner as the other end. Pure value type.
    [UsedByNativeCode]
    public struct Rect
    {
        float m_XMin;
        float m_YMin;
        float m_Width;
        float m_Height;

        public Rect(float x, float y, float width, float height)
        {
            m_XMin = x;
            m_YMin = y;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Vector2 position, Vector2 size)
        {
            m_XMin = position.x;
            m_YMin = position.y;
            m_Width = size.x;
            m_Height = size.y;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
        {
            return new Rect(xmin, ymin, xmax - xmin, ymax - ymin);
        }

        public void Set(float x, float y, float width, float height)
        {
            m_XMin = x;
            m_YMin = y;
            m_Width = width;
            m_Height = height;
        }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public Vector2 position
        {
            get { return new Vector2(m_XMin, m_YMin); }
            set { m_XMin = value.x; m_YMin = value.y; }
        }

        public Vector2 size
        {
            get { return new Vector2(m_Width, m_Height); }
            set { m_Width = value.x; m_Height = value.y; }
        }

        public Vector2 center
        {
            get { return new Vector2(m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f); }
            set
            {
                m_XMin = value.x - m_Width * 0.5f;
                m_YMin = value.y - m_Height * 0.5f;
            }
        }

        public Vector2 min
        {
            get { return new Vector2(xMin, yMin); }
            set { xMin = value.x; yMin = value.y; }
        }

        public Vector2 max
        {
            get { return new Vector2(xMax, yMax); }
            set { xMax = value.x; yMax = value.y; }
        }

        [Obsolete("use xMin")]
        public float left { get { return m_XMin; } }
        [Obsolete("use xMax")]
        public float right { get { return m_XMin + m_Width; } }
        [Obsolete("use yMin")]
        public float top { get { return m_YMin; } }
        [Obsolete("use yMax")]
        public float bottom { get { return m_YMin + m_Height; } }

        // Setting a minimum edge keeps the opposite edge where it was.
        public float xMin
        {
            get { return m_XMin; }
            set
            {
                float oldXMax = xMax;
                m_XMin = value;
                m_Width = oldXMax - m_XMin;
            }
        }

        public float yMin
        {
            get { return m_YMin; }
            set
            {
                float oldYMax = yMax;
                m_YMin = value;
                m_Height = oldYMax - m_YMin;
            }
        }

        public float xMax
        {
            get { return m_Width + m_XMin; }
            set { m_Width = value - m_XMin; }
        }

        public float yMax
        {
            get { return m_Height + m_YMin; }
            set { m_Height = value - m_YMin; }
        }

        // The minimum edges belong to the rectangle, the maximum edges do not.
        public bool Contains(Vector2 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }

        public bool Contains(Vector3 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }

        public bool Contains(Vector3 point, bool allowInverse)
        {
            if (!allowInverse)
                return Contains(point);
            bool xAxis = (width < 0f && point.x <= xMin && point.x > xMax) || (width >= 0f && point.x >= xMin && point.x < xMax);
            bool yAxis = (height < 0f && point.y <= yMin && point.y > yMax) || (height >= 0f && point.y >= yMin && point.y < yMax);
            return xAxis && yAxis;
        }

        // A negative width or height becomes a positive one with the corner moved to the other end.
        static Rect OrderMinMax(Rect rect)
        {
            if (rect.m_Width < 0f)
            {
                rect.m_XMin += rect.m_Width;
                rect.m_Width = -rect.m_Width;
            }
            if (rect.m_Height < 0f)
            {
                rect.m_YMin += rect.m_Height;
                rect.m_Height = -rect.m_Height;
            }
            return rect;
        }

        // Rectangles that only share an edge do not overlap.
        public bool Overlaps(Rect other)
        {
            return other.xMax > xMin && other.xMin < xMax && other.yMax > yMin && other.yMin < yMax;
        }

        public bool Overlaps(Rect other, bool allowInverse)
        {
            Rect self = this;
            if (allowInverse)
            {
                self = OrderMinMax(self);
                other = OrderMinMax(other);
            }
            return self.Overlaps(other);
        }

        public static Vector2 NormalizedToPoint(Rect rectangle, Vector2 normalizedRectCoordinates)
        {
            return new Vector2(Mathf.Lerp(rectangle.x, rectangle.xMax, normalizedRectCoordinates.x),
                Mathf.Lerp(rectangle.y, rectangle.yMax, normalizedRectCoordinates.y));
        }

        public static Vector2 PointToNormalized(Rect rectangle, Vector2 point)
        {
            return new Vector2(Mathf.InverseLerp(rectangle.x, rectangle.xMax, point.x),
                Mathf.InverseLerp(rectangle.y, rectangle.yMax, point.y));
        }

        // Exact field comparison: a NaN field makes two rectangles unequal.
        public static bool operator !=(Rect lhs, Rect rhs)
        {
            return lhs.x != rhs.x || lhs.y != rhs.y || lhs.width != rhs.width || lhs.height != rhs.height;
        }

        public static bool operator ==(Rect lhs, Rect rhs)
        {
            return lhs.x == rhs.x && lhs.y == rhs.y && lhs.width == rhs.width && lhs.height == rhs.height;
        }

        public override int GetHashCode()
        {
            return Mathf.BitsOf(x) ^ (Mathf.BitsOf(width) << 2) ^ (Mathf.BitsOf(y) >> 2) ^ (Mathf.BitsOf(height) >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return x.Equals(r.x) && y.Equals(r.y) && width.Equals(r.width) && height.Equals(r.height);
        }

        public override string ToString()
        {
            return String.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", new object[] { x, y, width, height });
        }

        public string ToString(string format)
        {
            return String.Format("(x:{0}, y:{1}, width:{2}, height:{3})", new object[] { x.ToString(format), y.ToString(format), width.ToString(format), height.ToString(format) });
        }
    }
}
