using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // The swipe gate's judgement: every finger is tracked from its touch-down; the attempt passes
    // when exactly the required number of fingers each travel more than the minimum fraction of
    // the screen height in the required direction within the time limit, and fails on any other
    // direction, a cancelled finger, an extra finger or a finger that takes too long. The gate
    // screen feeds it one frame's touches at a time. Plain object of the main thread.
    public class SwipeGesture
    {
        public float maxSwipeDuration = 1.0f;
        public float minSwipeDistance = 0.3f;
        public int requiredFingerCount = 2;
        public ESwipeDirection requiredDirection = ESwipeDirection.Left;

        readonly Dictionary<int, SwipeTrackingInfo> trackedFingers = new Dictionary<int, SwipeTrackingInfo>();

        public IDictionary<int, SwipeTrackingInfo> TrackedFingers { get { return trackedFingers; } }

        // Records the frame's touches and answers the outcome; a decided outcome clears the records.
        public ESwipeOutcome Step(Touch[] touches, float now, float screenHeight)
        {
            foreach (Touch touch in touches)
            {
                SwipeTrackingInfo info;
                if (!trackedFingers.TryGetValue(touch.fingerId, out info))
                {
                    info = new SwipeTrackingInfo();
                    trackedFingers[touch.fingerId] = info;
                }
                EvaluateSwipeDirection(touch.fingerId, touch.position, touch.phase, info, now, screenHeight);
            }
            ESwipeOutcome outcome = Judge(now);
            if (outcome != ESwipeOutcome.Pending)
                trackedFingers.Clear();
            return outcome;
        }

        ESwipeOutcome Judge(float now)
        {
            bool failed = false;
            int matching = 0;
            foreach (SwipeTrackingInfo info in trackedFingers.Values)
            {
                if (!info.isActive || now - info.startTime >= maxSwipeDuration)
                    failed = true;
                if (info.direction == requiredDirection)
                    matching++;
                else if (info.direction != ESwipeDirection.None)
                    failed = true;
            }
            if (!failed && trackedFingers.Count <= requiredFingerCount)
                return matching == requiredFingerCount ? ESwipeOutcome.Success : ESwipeOutcome.Pending;
            return ESwipeOutcome.Failure;
        }

        public void EvaluateSwipeDirection(int fingerId, Vector2 position, TouchPhase phase, SwipeTrackingInfo info, float now, float screenHeight)
        {
            switch (phase)
            {
                case TouchPhase.Began:
                    info.isActive = true;
                    info.startTime = now;
                    info.startPosition = position;
                    info.direction = ESwipeDirection.None;
                    Debug.Log(string.Format(AppUiTexts.FingerBegan, fingerId, position));
                    break;
                case TouchPhase.Canceled:
                    info.isActive = false;
                    info.startPosition = Vector2.zero;
                    info.direction = ESwipeDirection.None;
                    Debug.Log(string.Format(AppUiTexts.FingerCanceled, fingerId));
                    break;
                case TouchPhase.Moved:
                case TouchPhase.Ended:
                    Travel(info, position - info.startPosition, now, screenHeight);
                    Debug.Log(string.Format(AppUiTexts.FingerDirection, fingerId, info.direction));
                    break;
                default:
                    info.direction = ESwipeDirection.None;
                    break;
            }
        }

        // Both limits are strict: exactly the minimum travel is not a swipe. An exact diagonal
        // counts as vertical; a zero component's sign counts as positive.
        void Travel(SwipeTrackingInfo info, Vector2 delta, float now, float screenHeight)
        {
            if (!(info.isActive && now - info.startTime < maxSwipeDuration && delta.magnitude / screenHeight > minSwipeDistance))
            {
                info.direction = ESwipeDirection.None;
                return;
            }
            info.swipeVector = Mathf.Abs(delta.x) > Mathf.Abs(delta.y) ? new Vector2(Sign(delta.x), 0f) : new Vector2(0f, Sign(delta.y));
            info.direction = GetSwipeDirectionFromNormalizedV2(info.swipeVector.x, info.swipeVector.y);
        }

        static float Sign(float value) { return value >= 0f ? 1f : -1f; }

        public static ESwipeDirection GetSwipeDirectionFromNormalizedV2(float x, float y)
        {
            if (x == 0f && y == 0f)
                return ESwipeDirection.None;
            if (y == 0f)
                return x > 0f ? ESwipeDirection.Right : ESwipeDirection.Left;
            return y > 0f ? ESwipeDirection.Up : ESwipeDirection.Down;
        }

        public static Vector2 GetAveragePosition(IList<Touch> touches)
        {
            Vector2 sum = Vector2.zero;
            foreach (Touch touch in touches)
                sum += touch.position;
            return touches.Count == 0 ? sum : sum / touches.Count;
        }
    }
}
