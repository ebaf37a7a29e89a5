using System;

namespace TolvarEngine
{
    // One axis of a decelerating glide in closed form: p(t) = p0 + v·dt − a·dt², whose apex
    // p0 + v²/(4a) is the end position, reached after 2·|p1 − p0|/|v| seconds. Evaluated from
    // the start time on every step, so irregular frame times never drift.
    public class DampFloat
    {
        // Below this speed (units per second) nothing glides.
        const float MinVelocity = 0.001f;

        readonly float m_Velocity;
        readonly float m_Deceleration;
        readonly float m_StartPosition;
        readonly float m_StartTime;
        readonly float m_EndPosition;
        float m_LastDisplacement;

        public DampFloat(float velocity, float deceleration, float time, float position, float endPosition)
        {
            m_Velocity = velocity;
            m_Deceleration = deceleration;
            m_StartTime = time;
            m_StartPosition = position;
            m_EndPosition = endPosition;
            m_LastDisplacement = velocity >= 0f ? float.MinValue : float.MaxValue;
        }

        public float EndPositionValue { get { return m_EndPosition; } }

        public static DampFloat Start(float velocity, float deceleration, float time, float position)
        {
            float f = WithSignOf(Math.Abs(deceleration), velocity);
            float end = position + velocity * velocity / (4f * f);
            return StartWithEndPosition(velocity, time, position, end);
        }

        public static DampFloat StartWithEndPosition(float velocity, float time, float position, float endPosition)
        {
            if (Math.Abs(velocity) < MinVelocity)
                return null;
            float a = DecelerationToReachTarget(velocity, position, endPosition);
            return new DampFloat(velocity, a, time, position, endPosition);
        }

        // A distance of 0 gives an infinite deceleration: the next Update finishes at once.
        public static float DecelerationToReachTarget(float velocity, float distance)
        {
            return WithSignOf(Math.Abs(velocity * velocity / (4f * distance)), velocity);
        }

        public static float DecelerationToReachTarget(float velocity, float position, float endPosition)
        {
            return DecelerationToReachTarget(velocity, endPosition - position);
        }

        public static float EndPosition(float velocity, float deceleration, float position)
        {
            return position + velocity * velocity / (4f * deceleration);
        }

        // True once the displacement stops progressing in the direction of travel (the apex was
        // passed): the position is then exactly the end position.
        public bool Update(float time, out float position)
        {
            float dt = time - m_StartTime;
            float displacement = m_Velocity * dt - m_Deceleration * dt * dt;
            position = m_StartPosition + displacement;
            if (m_Velocity < 0f && m_LastDisplacement > displacement)
            {
                m_LastDisplacement = displacement;
                return false;
            }
            if (m_Velocity > 0f && m_LastDisplacement < displacement)
            {
                m_LastDisplacement = displacement;
                return false;
            }
            position = m_EndPosition;
            return true;
        }

        // v = 0 counts as positive.
        static float WithSignOf(float magnitude, float sign)
        {
            return sign < 0f ? -magnitude : magnitude;
        }
    }
}
