using System;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // Reports single-finger swipes of the first touch: long and fast enough, and within the angle
    // tolerance of an axis (a swipe between the tolerances raises nothing).
    public class SwipeDetector : DerudBehaviour
    {
        public float minSwipeDistance = 250f;
        public float minSwipeSpeed = 850f;
        public float angleTolerance = 20f;

        Vector2 startPosition;
        float startTime;

        public event Action SwipedUp;
        public event Action SwipedDown;
        public event Action SwipedLeft;
        public event Action SwipedRight;

        void Update() { CheckForSwipe(); }

        public void CheckForSwipe()
        {
            if (Input.touchCount < 1)
                return;
            Touch touch = Input.GetTouch(0);
            if (touch.phase == TouchPhase.Ended)
                Judge(touch.position - startPosition, Time.time - startTime);
            if (touch.phase == TouchPhase.Began)
            {
                startPosition = touch.position;
                startTime = Time.time;
            }
        }

        void Judge(Vector2 delta, float seconds)
        {
            float distance = delta.magnitude;
            float angle = (float)Math.Atan(delta.y / delta.x) * 57.295776f;
            float speed = distance / seconds;
            if (!(distance >= minSwipeDistance && speed > minSwipeSpeed))
                return;
            float size = Mathf.Abs(angle);
            if (size >= 90f - angleTolerance && size <= 90f)
                Raise(delta.y < 0f ? SwipedDown : SwipedUp);
            else if (!float.IsNaN(angle) && size <= angleTolerance)
                Raise(delta.x > 0f ? SwipedRight : SwipedLeft);
        }

        static void Raise(Action handler)
        {
            if (handler != null)
                handler();
        }
    }
}
