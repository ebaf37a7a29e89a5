using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // Orbits its camera around a target: a one-finger drag turns it (yaw and pitch), a pinch
    // moves it nearer or farther and a two-finger drag pans the point it looks at. It adds the
    // recognizers it needs when they are missing. Distances and angles approach their ideal
    // values each late update; geometry on the collision layers pushes the camera in front of
    // it without touching the ideal distance, so it moves back out once the way is clear.
    // Main thread.
    [AddComponentMenu("GestureKit/Toolbox/Camera/Orbit")]
    public class TBOrbit : RezuZarozuzer
    {
        public const string TwoFingerDragMessage = "OnTwoFingerDrag";
        // One-finger drags wait this long after a pinch or a pan, so the finger lifted last
        // does not turn the camera.
        const float DragPauseAfterTwoFingers = 0.25f;
        // How far in front of a hit the collision test keeps the camera.
        const float CollisionGap = 0.1f;

        public Transform target;
        public float initialDistance = 10f;
        public float minDistance = 1f;
        public float maxDistance = 30f;
        public float yawSensitivity = 45f;
        public float pitchSensitivity = 45f;
        public bool clampYawAngle = false;
        public float minYaw = -75f;
        public float maxYaw = 75f;
        public bool clampPitchAngle = true;
        public float minPitch = -20f;
        public float maxPitch = 80f;
        public bool allowPinchZoom = true;
        public float pinchZoomSensitivity = 5f;
        public bool smoothMotion = true;
        public float smoothZoomSpeed = 5f;
        public float smoothOrbitSpeed = 10f;
        public bool allowPanning = false;
        public bool invertPanningDirections = false;
        public float panningSensitivity = 1f;
        public Transform panningPlane;
        public bool smoothPanning = true;
        public float smoothPanningSpeed = 12f;
        public LayerMask collisionLayerMask;
        public bool onlyRotateWhenDragStartsOnObject = false;
        public float nextDragTime = 0f;

        float distance = 10f;
        float yaw;
        float pitch;
        float idealDistance;
        float idealYaw;
        float idealPitch;
        Vector3 idealPanOffset = Vector3.zero;
        Vector3 panOffset = Vector3.zero;

        public float Distance { get { return distance; } }
        public float Yaw { get { return yaw; } }
        public float Pitch { get { return pitch; } }
        public Vector3 PanOffset { get { return panOffset; } }

        public float IdealDistance
        {
            get { return idealDistance; }
            set { idealDistance = Mathf.Clamp(value, minDistance, maxDistance); }
        }

        public float IdealYaw
        {
            get { return idealYaw; }
            set { idealYaw = clampYawAngle ? ClampAngle(value, minYaw, maxYaw) : value; }
        }

        public float IdealPitch
        {
            get { return idealPitch; }
            set { idealPitch = clampPitchAngle ? ClampAngle(value, minPitch, maxPitch) : value; }
        }

        public Vector3 IdealPanOffset
        {
            get { return idealPanOffset; }
            set { idealPanOffset = value; }
        }

        public static float ClampAngle(float angle, float min, float max)
        {
            if (angle < -360f)
                angle += 360f;
            if (angle > 360f)
                angle -= 360f;
            return Mathf.Clamp(angle, min, max);
        }

        public void InstallGestureRecognizers()
        {
            GestureRecognizer oneFingerDrag = null;
            GestureRecognizer twoFingerDrag = null;
            PinchRecognizer pinch = null;
            FindRecognizers(ref oneFingerDrag, ref twoFingerDrag, ref pinch);
            if (onlyRotateWhenDragStartsOnObject && GetComponent<ScreenRaycaster>() == null)
                gameObject.AddComponent<ScreenRaycaster>();
            if (oneFingerDrag == null)
                AddDrag(1, null);
            if (pinch == null)
                gameObject.AddComponent<PinchRecognizer>();
            if (twoFingerDrag == null)
                AddDrag(2, TwoFingerDragMessage);
        }

        // The drags are found by their message alone: whatever sends "OnDrag" or
        // "OnTwoFingerDrag" here already drives that role. Only the pinch must be one.
        void FindRecognizers(ref GestureRecognizer oneFingerDrag, ref GestureRecognizer twoFingerDrag, ref PinchRecognizer pinch)
        {
            GestureRecognizer[] recognizers = GetComponents<GestureRecognizer>();
            for (int i = 0; i < recognizers.Length; ++i)
            {
                GestureRecognizer recognizer = recognizers[i];
                if (oneFingerDrag == null && recognizer.eventMessageName == "OnDrag")
                    oneFingerDrag = recognizer;
                if (twoFingerDrag == null && recognizer.eventMessageName == TwoFingerDragMessage)
                    twoFingerDrag = recognizer;
                if (pinch == null && recognizer.eventMessageName == "OnPinch")
                    pinch = recognizer as PinchRecognizer;
            }
        }

        void AddDrag(int fingers, string messageName)
        {
            DragRecognizer drag = gameObject.AddComponent<DragRecognizer>();
            drag.RequiredFingerCount = fingers;
            drag.isExclusive = true;
            drag.maxSimultaneousGestures = 1;
            if (fingers == 1)
                drag.sendMessageToSelection = SelectionType.None;
            else
                drag.requireSameDirection = true;
            if (messageName != null)
                drag.eventMessageName = messageName;
        }

        void Start()
        {
            InstallGestureRecognizers();
            if (panningPlane == null)
                panningPlane = transform;
            Vector3 angles = transform.eulerAngles;
            IdealDistance = initialDistance;
            distance = initialDistance;
            IdealYaw = angles.y;
            yaw = angles.y;
            IdealPitch = angles.x;
            pitch = angles.x;
            Rigidbody body = GetComponent<Rigidbody>();
            if (body != null)
                body.freezeRotation = true;
            Apply();
        }

        void LateUpdate()
        {
            Apply();
        }

        public void Apply()
        {
            Approach();
            transform.rotation = Quaternion.Euler(pitch, yaw, 0f);
            if (target == null)
                return;
            Vector3 lookAt = target.position + panOffset;
            transform.position = KeepInFront(lookAt, lookAt - distance * transform.forward);
        }

        void Approach()
        {
            float dt = Time.deltaTime;
            if (smoothMotion)
            {
                distance = Mathf.Lerp(distance, idealDistance, dt * smoothZoomSpeed);
                yaw = Mathf.Lerp(yaw, idealYaw, dt * smoothOrbitSpeed);
                pitch = Mathf.LerpAngle(pitch, idealPitch, dt * smoothOrbitSpeed);
            }
            else
            {
                distance = idealDistance;
                yaw = idealYaw;
                pitch = idealPitch;
            }
            panOffset = smoothPanning ? Vector3.Lerp(panOffset, idealPanOffset, dt * smoothPanningSpeed) : idealPanOffset;
        }

        Vector3 KeepInFront(Vector3 lookAt, Vector3 pos)
        {
            if (collisionLayerMask.value == 0)
                return pos;
            Vector3 dir = pos - lookAt;
            float length = dir.magnitude;
            dir.Normalize();
            RaycastHit hit;
            if (!Physics.Raycast(lookAt, dir, out hit, length, collisionLayerMask.value))
                return pos;
            distance = hit.distance;
            return hit.point - CollisionGap * dir;
        }

        void OnDrag(DragGesture gesture)
        {
            if (onlyRotateWhenDragStartsOnObject && !DragStartsOnTarget(gesture))
                return;
            if (Time.time < nextDragTime || target == null)
                return;
            Vector2 move = gesture.DeltaMove.Centimeters();
            IdealYaw += move.x * yawSensitivity;
            IdealPitch -= move.y * pitchSensitivity;
        }

        // The option switches itself off for good, with a warning, when it cannot be honoured.
        bool DragStartsOnTarget(DragGesture gesture)
        {
            if (gesture.State == GestureRecognitionState.Started && !CanPickTarget(gesture))
            {
                onlyRotateWhenDragStartsOnObject = false;
                return false;
            }
            return target != null && gesture.StartSelection == target.gameObject;
        }

        bool CanPickTarget(DragGesture gesture)
        {
            if (gesture.Recognizer == null || gesture.Recognizer.raycaster == null)
            {
                Debug.LogWarning("The orbit camera " + name + " rotates on every drag: its recognizer " + gesture.Recognizer + " has no raycaster", this);
                return false;
            }
            if (target != null && target.GetComponent<Collider>() == null)
            {
                Debug.LogWarning("The orbit camera " + name + " rotates on every drag: its target " + target.name + " has no collider", this);
                return false;
            }
            return true;
        }

        void OnPinch(PinchGesture gesture)
        {
            if (!allowPinchZoom)
                return;
            IdealDistance -= gesture.Delta.Centimeters() * pinchZoomSensitivity;
            nextDragTime = Time.time + DragPauseAfterTwoFingers;
        }

        void OnTwoFingerDrag(DragGesture gesture)
        {
            if (!allowPanning)
                return;
            Vector2 move = gesture.DeltaMove.Centimeters();
            Vector3 worldMove = -panningSensitivity * (panningPlane.right * move.x + panningPlane.up * move.y);
            if (invertPanningDirections)
                IdealPanOffset -= worldMove;
            else
                IdealPanOffset += worldMove;
            nextDragTime = Time.time + DragPauseAfterTwoFingers;
        }

        public void ResetPanning()
        {
            IdealPanOffset = Vector3.zero;
        }
    }
}
