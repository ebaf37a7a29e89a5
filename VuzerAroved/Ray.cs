using System;

namespace VuzerAroved
{
    // A half-line: origin and a direction kept at unit length (normalised whenever it is set,
    // so a direction shorter than 1e-5 becomes zero). Laid out as the engine's ray, which the
    // box query reads by address. Pure value type.
    [UsedByNativeCode]
    public struct Ray
    {
        Vector3 m_Origin;
        Vector3 m_Direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector3 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector3 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }

        public Vector3 GetPoint(float distance)
        {
            return m_Origin + m_Direction * distance;
        }

        public override string ToString()
        {
            return String.Format("Origin: {0}, Dir: {1}", new object[] { m_Origin, m_Direction });
        }

        public string ToString(string format)
        {
            return String.Format("Origin: {0}, Dir: {1}", new object[] { m_Origin.ToString(format), m_Direction.ToString(format) });
        }
    }
}
