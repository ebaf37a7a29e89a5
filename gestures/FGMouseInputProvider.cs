using VuzerAroved;

namespace GestureKitScripts
{
    // Mouse buttons feed slots 0, 1 and 2; the scroll axis and three modifier keys emulate a
    // second finger for pinch, twist and pivot gestures on machines without a touch screen.
    [AddComponentMenu("GestureKit/Input Providers/Mouse Input Provider")]
    public class FGMouseInputProvider : FGInputProvider
    {
        // Below this an axis reading is noise, not a scroll step.
        const float AxisDeadZone = 0.0001f;
        // The emulated fingers never come closer than this, so the gap never inverts.
        const float MinPinchDistance = 5f;
        // The mouse must leave the pivot by this many pixels before pivoting starts.
        const float PivotStartDistance = 50f;

        public int maxButtons = 3;
        public string pinchAxis = "Mouse ScrollWheel";
        public float pinchAxisScale = 100f;
        public float pinchResetTimeDelay = 0.15f;
        public float initialPinchDistance = 150f;
        public string twistAxis = "Mouse ScrollWheel";
        public float twistAxisScale = 100f;
        public KeyCode twistKey = KeyCode.LeftControl;
        public float twistResetTimeDelay = 0.15f;
        public KeyCode pivotKey = KeyCode.LeftAlt;
        public bool pivoting = false;
        public KeyCode twistAndPinchKey = KeyCode.LeftShift;

        Vector2 pivot = Vector2.zero;
        public Vector2[] emulatedPositions = new Vector2[2];
        bool pinching;
        float pinchResetTime;
        float pinchDistance;
        bool twisting;
        float twistAngle;
        float twistResetTime;

        public override int MaxSimultaneousFingers { get { return maxButtons; } }

        void Start()
        {
            pinchDistance = initialPinchDistance;
        }

        void Update()
        {
            Emulate(Input.GetAxis(pinchAxis), Input.GetAxis(twistAxis));
        }

        // One frame of emulation from this frame's readings of the two axes.
        public void Emulate(float pinchAxisValue, float twistAxisValue)
        {
            bool wasEmulating = pinching || twisting;
            UpdatePinch(pinchAxisValue);
            UpdateTwist(twistAxisValue);
            if (pinching || twisting)
                PlaceTwoFingers(wasEmulating);
            UpdatePivot();
        }

        void UpdatePinch(float axisValue)
        {
            float delta = pinchAxisScale * axisValue;
            float now = Time.time;
            if (Mathf.Abs(delta) > AxisDeadZone)
            {
                if (!pinching)
                {
                    pinching = true;
                    pinchDistance = initialPinchDistance;
                }
                pinchResetTime = now + pinchResetTimeDelay;
                pinchDistance = Mathf.Max(MinPinchDistance, pinchDistance + delta);
            }
            else if (pinchResetTime <= now)
            {
                pinching = false;
                pinchDistance = initialPinchDistance;
            }
        }

        void UpdateTwist(float axisValue)
        {
            float now = Time.time;
            if (twistKey != KeyCode.None && Input.GetKey(twistKey))
            {
                float delta = twistAxisScale * axisValue;
                if (Mathf.Abs(delta) > AxisDeadZone)
                {
                    if (!twisting)
                    {
                        twisting = true;
                        twistAngle = 0f;
                    }
                    twistResetTime = now + twistResetTimeDelay;
                    twistAngle += delta;
                    return;
                }
            }
            if (twistResetTime <= now)
            {
                twisting = false;
                twistAngle = 0f;
            }
        }

        void PlaceTwoFingers(bool wasEmulating)
        {
            if (!wasEmulating)
                pivot = MousePosition();
            float gap;
            float angle;
            if (pinching && twisting && Held(twistAndPinchKey))
            {
                gap = pinchDistance;
                angle = twistAngle;
            }
            else if (twisting)
            {
                gap = initialPinchDistance;
                angle = twistAngle;
            }
            else
            {
                gap = pinchDistance;
                angle = 0f;
            }
            float half = gap * 0.5f;
            float radians = angle * 0.017453292f;
            Vector2 offset = half * new Vector2(Mathf.Cos(radians), Mathf.Sin(radians));
            emulatedPositions[0] = pivot - offset;
            emulatedPositions[1] = pivot + offset;
        }

        void UpdatePivot()
        {
            if (!Held(pivotKey))
            {
                pivoting = false;
                return;
            }
            Vector2 mouse = MousePosition();
            if (Input.GetKeyDown(pivotKey))
                pivot = mouse;
            if (!pivoting)
            {
                if (Vector2.Distance(mouse, pivot) <= PivotStartDistance)
                    return;
                pivoting = true;
            }
            emulatedPositions[0] = pivot;
            emulatedPositions[1] = mouse;
        }

        static bool Held(KeyCode key)
        {
            return key != KeyCode.None && Input.GetKey(key);
        }

        static Vector2 MousePosition()
        {
            Vector3 mouse = Input.mousePosition;
            return new Vector2(mouse.x, mouse.y);
        }

        public override void GetInputState(int fingerIndex, out bool down, out Vector2 position)
        {
            down = Input.GetMouseButton(fingerIndex);
            position = MousePosition();
            if ((pivoting || pinching || twisting) && (fingerIndex == 0 || fingerIndex == 1))
            {
                down = true;
                position = emulatedPositions[fingerIndex];
            }
        }
    }
}
