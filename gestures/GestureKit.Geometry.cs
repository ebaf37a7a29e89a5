using VuzerAroved;

namespace GestureKitScripts
{
    // Geometry the recognizers share: swipe directions, signed angles, finger movement tests.
    public partial class GestureKit
    {
        public const float RadiansToDegrees = 57.29578f;
        const float SectorHalfWidth = 22.5f;

        // Sector i (centred on i x 45 degrees, counter-clockwise from screen x) to its direction.
        static readonly SwipeDirection[] s_SwipeDirections =
        {
            SwipeDirection.Right, SwipeDirection.UpRight, SwipeDirection.Up, SwipeDirection.UpLeft,
            SwipeDirection.Left, SwipeDirection.DownLeft, SwipeDirection.Down, SwipeDirection.DownRight,
        };

        public static SwipeDirection GetSwipeDirection(Vector2 direction)
        {
            return GetSwipeDirection(direction, 1f);
        }

        // Forgiveness 1 accepts every angle; less narrows each sector around its centre.
        public static SwipeDirection GetSwipeDirection(Vector2 direction, float forgiveness)
        {
            float halfWidth = Mathf.Max(Mathf.Clamp01(forgiveness) * SectorHalfWidth, 0.0001f);
            float angle = NormalizeAngle360(Mathf.Atan2(direction.y, direction.x) * RadiansToDegrees);
            if (angle >= 360f - SectorHalfWidth)
                angle -= 360f;
            for (int i = 0; i < s_SwipeDirections.Length; ++i)
            {
                float centre = i * 45f;
                // Written as "not at least" so that a not-a-number angle matches no sector.
                if (!(centre + SectorHalfWidth >= angle))
                    continue;
                if (angle < centre - halfWidth || angle > centre + halfWidth)
                    return SwipeDirection.None;
                return s_SwipeDirections[i];
            }
            return SwipeDirection.None;
        }

        public static float NormalizeAngle360(float angle)
        {
            angle %= 360f;
            if (angle < 0f)
                angle += 360f;
            return angle;
        }

        // Radians from u to v, positive counter-clockwise (screen x towards screen y).
        public static float SignedAngle(Vector2 u, Vector2 v)
        {
            return Mathf.Atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
        }

        public static bool AllFingersMoving(Finger finger0, Finger finger1)
        {
            return finger0.IsMoving && finger1.IsMoving;
        }

        public static bool FingersMovedInOppositeDirections(Finger finger0, Finger finger1, float minDot)
        {
            return Vector2.Dot(finger0.DeltaPosition.normalized, finger1.DeltaPosition.normalized) < minDot;
        }
    }
}
