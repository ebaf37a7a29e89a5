using System;
using VuzerAroved;

namespace TolvarEngine
{
    // Two independent glides, one per axis; an axis without one (or whose glide has finished)
    // reports 0.
    public class DampVector2
    {
        const float MinVelocity = 0.001f;
        static Func<Vector2, Vector2> s_Identity;

        DampFloat m_X;
        DampFloat m_Y;

        DampVector2(DampFloat x, DampFloat y)
        {
            m_X = x;
            m_Y = y;
        }

        public static DampVector2 Start(Vector2 velocity, Vector2 deceleration, float time, Vector2 position, Func<Vector2, Vector2> endFunction)
        {
            float fx = WithSignOf(Math.Abs(deceleration.x), velocity.x);
            float fy = WithSignOf(Math.Abs(deceleration.y), velocity.y);
            Vector2 raw = new Vector2(position.x + velocity.x * velocity.x / (4f * fx), position.y + velocity.y * velocity.y / (4f * fy));
            // Asked twice with the same point; the second answer is the one used.
            endFunction(raw);
            Vector2 end = endFunction(raw);
            return Start(velocity, time, position, end);
        }

        public static DampVector2 Start(Vector2 velocity, Vector2 deceleration, float time, Vector2 position)
        {
            if (s_Identity == null)
                s_Identity = v => v;
            return Start(velocity, deceleration, time, position, s_Identity);
        }

        public static DampVector2 Start(Vector2 velocity, float time, Vector2 position, Vector2 endPosition)
        {
            if (velocity.magnitude < MinVelocity)
                return null;
            return new DampVector2(DampFloat.StartWithEndPosition(velocity.x, time, position.x, endPosition.x),
                                   DampFloat.StartWithEndPosition(velocity.y, time, position.y, endPosition.y));
        }

        public static Vector2 EndPosition(Vector2 velocity, Vector2 deceleration, Vector2 position)
        {
            return new Vector2(position.x + velocity.x * velocity.x / (4f * deceleration.x), position.y + velocity.y * velocity.y / (4f * deceleration.y));
        }

        public bool HasX { get { return m_X != null; } }
        public bool HasY { get { return m_Y != null; } }

        public bool Update(float time, out Vector2 position)
        {
            float x = 0f;
            float y = 0f;
            if (m_X != null && m_X.Update(time, out x))
                m_X = null;
            if (m_Y != null && m_Y.Update(time, out y))
                m_Y = null;
            position = new Vector2(x, y);
            return m_X == null && m_Y == null;
        }

        static float WithSignOf(float magnitude, float sign)
        {
            return sign < 0f ? -magnitude : magnitude;
        }
    }
}
