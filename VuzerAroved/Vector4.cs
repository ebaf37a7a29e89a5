using System;

namespace VuzerAroved
{
    // Four floats: homogeneous points, plane equations, matrix rows and columns.
    [UsedByNativeCode]
    public struct Vector4
    {
        public const float kEpsilon = 9.99999975E-06f;               // the normalisation threshold
        const float kEqualityTolerance = 9.99999944E-11f;            // 0x2EDBE6FE

        public float x;
        public float y;
        public float z;
        public float w;

        public Vector4(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public Vector4(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            w = 0f;
        }

        public Vector4(float x, float y)
        {
            this.x = x;
            this.y = y;
            z = 0f;
            w = 0f;
        }

        // Indexed like Vector3 and Quaternion: value types take no base, and a shared helper would put
        // a call into every indexed access.
        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    case 3: return w;
                    default: throw new IndexOutOfRangeException("Invalid Vector4 index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    case 3: w = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Vector4 index!");
                }
            }
        }

        public void Set(float newX, float newY, float newZ, float newW)
        {
            x = newX;
            y = newY;
            z = newZ;
            w = newW;
        }

        public static Vector4 Lerp(Vector4 a, Vector4 b, float t)
        {
            t = Mathf.Clamp01(t);
            return new Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
        }

        public static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t)
        {
            return new Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
        }

        public static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta)
        {
            Vector4 delta = target - current;
            float magnitude = delta.magnitude;
            if (magnitude <= maxDistanceDelta || magnitude == 0f)
                return target;
            return new Vector4(current.x + delta.x / magnitude * maxDistanceDelta,
                               current.y + delta.y / magnitude * maxDistanceDelta,
                               current.z + delta.z / magnitude * maxDistanceDelta,
                               current.w + delta.w / magnitude * maxDistanceDelta);
        }

        public static Vector4 Scale(Vector4 a, Vector4 b) { return new Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }

        public void Scale(Vector4 scale)
        {
            x *= scale.x;
            y *= scale.y;
            z *= scale.z;
            w *= scale.w;
        }

        public override int GetHashCode()
        {
            return Mathf.BitsOf(x) ^ (Mathf.BitsOf(y) << 2) ^ (Mathf.BitsOf(z) >> 2) ^ (Mathf.BitsOf(w) >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }

        public static Vector4 Normalize(Vector4 a)
        {
            float magnitude = Magnitude(a);
            if (magnitude > kEpsilon)
                return a / magnitude;
            return zero;
        }

        public void Normalize()
        {
            this = Normalize(this);
        }

        public Vector4 normalized { get { return Normalize(this); } }

        public override string ToString()
        {
            return String.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", new object[] { x, y, z, w });
        }

        public string ToString(string format)
        {
            return String.Format("({0}, {1}, {2}, {3})", new object[] { x.ToString(format), y.ToString(format), z.ToString(format), w.ToString(format) });
        }

        public static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

        // No guard: a zero b gives NaN components.
        public static Vector4 Project(Vector4 a, Vector4 b)
        {
            float dot = Dot(a, b);
            float sqrLength = Dot(b, b);
            return new Vector4(b.x * dot / sqrLength, b.y * dot / sqrLength, b.z * dot / sqrLength, b.w * dot / sqrLength);
        }

        public static float Distance(Vector4 a, Vector4 b) { return Magnitude(a - b); }

        public static float Magnitude(Vector4 a) { return Mathf.Sqrt(Dot(a, a)); }
        public float magnitude { get { return Mathf.Sqrt(Dot(this, this)); } }
        public static float SqrMagnitude(Vector4 a) { return Dot(a, a); }
        public float SqrMagnitude() { return Dot(this, this); }
        public float sqrMagnitude { get { return Dot(this, this); } }

        public static Vector4 Min(Vector4 lhs, Vector4 rhs)
        {
            return new Vector4(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y), Mathf.Min(lhs.z, rhs.z), Mathf.Min(lhs.w, rhs.w));
        }

        public static Vector4 Max(Vector4 lhs, Vector4 rhs)
        {
            return new Vector4(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y), Mathf.Max(lhs.z, rhs.z), Mathf.Max(lhs.w, rhs.w));
        }

        public static Vector4 zero { get { return new Vector4(0f, 0f, 0f, 0f); } }
        public static Vector4 one { get { return new Vector4(1f, 1f, 1f, 1f); } }

        public static Vector4 operator +(Vector4 a, Vector4 b) { return new Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
        public static Vector4 operator -(Vector4 a, Vector4 b) { return new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
        public static Vector4 operator -(Vector4 a) { return new Vector4(-a.x, -a.y, -a.z, -a.w); }
        public static Vector4 operator *(Vector4 a, float d) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
        public static Vector4 operator *(float d, Vector4 a) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
        public static Vector4 operator /(Vector4 a, float d) { return new Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }

        public static bool operator ==(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(lhs - rhs) < kEqualityTolerance; }
        public static bool operator !=(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(lhs - rhs) >= kEqualityTolerance; }

        public static implicit operator Vector4(Vector3 v) { return new Vector4(v.x, v.y, v.z, 0f); }
        public static implicit operator Vector3(Vector4 v) { return new Vector3(v.x, v.y, v.z); }
        public static implicit operator Vector4(Vector2 v) { return new Vector4(v.x, v.y, 0f, 0f); }
        public static implicit operator Vector2(Vector4 v) { return new Vector2(v.x, v.y); }
    }
}
