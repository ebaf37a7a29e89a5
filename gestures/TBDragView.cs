using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // Turns its camera in place by dragging, with inertia: a drag switches it to steering by an
    // angular velocity that follows the drag and dies away after it; LookAt or an ideal rotation
    // hands it back to a smooth approach. Needs a drag recognizer on its object.
    [AddComponentMenu("GestureKit/Toolbox/Camera/Drag View")]
    public class TBDragView : RezuZarozuzer
    {
        public bool allowUserInput = true;
        public float sensitivity = 360f;
        public float dragAcceleration = 40f;
        public float dragDeceleration = 15f;
        public bool reverseControls = false;
        public float minPitchAngle = -60f;
        public float maxPitchAngle = 60f;
        public float idealRotationSmoothingSpeed = 7f;
        public Vector2 angularVelocity = Vector2.zero;
        public bool useAngularVelocity = false;

        Transform cachedTransform;
        Quaternion idealRotation;
        DragGesture activeDrag;

        public bool Dragging { get { return activeDrag != null; } }

        public Quaternion IdealRotation
        {
            get { return idealRotation; }
            set
            {
                idealRotation = value;
                useAngularVelocity = false;
            }
        }

        void Awake()
        {
            cachedTransform = transform;
        }

        void Start()
        {
            IdealRotation = cachedTransform.rotation;
            if (GetComponent<DragRecognizer>() == null)
            {
                Debug.LogWarning("The drag view " + name + " has no drag recognizer on its object; it disables itself", this);
                enabled = false;
            }
        }

        void OnDrag(DragGesture gesture)
        {
            bool over = gesture.State == GestureRecognitionState.Failed || gesture.State == GestureRecognitionState.Ended;
            activeDrag = over ? null : gesture;
        }

        public void LookAt(Vector3 worldPos)
        {
            IdealRotation = Quaternion.LookRotation(worldPos - cachedTransform.position);
        }

        public static float NormalizePitch(float angle)
        {
            return angle > 180f ? angle - 360f : angle;
        }

        void Update()
        {
            if (Dragging && allowUserInput)
                useAngularVelocity = true;
            if (useAngularVelocity)
                Steer();
            else if (idealRotationSmoothingSpeed > 0f)
                cachedTransform.rotation = Quaternion.Slerp(cachedTransform.rotation, idealRotation, Time.deltaTime * idealRotationSmoothingSpeed);
            else
                cachedTransform.rotation = idealRotation;
        }

        void Steer()
        {
            float dt = Time.deltaTime;
            Vector2 ideal = Vector2.zero;
            float rate = dragDeceleration;
            if (Dragging)
            {
                ideal = sensitivity * activeDrag.DeltaMove.Centimeters();
                rate = dragAcceleration;
            }
            angularVelocity = Vector2.Lerp(angularVelocity, ideal, dt * rate);
            Vector2 d = dt * angularVelocity;
            if (reverseControls)
                d = -d;
            Vector3 angles = cachedTransform.localEulerAngles;
            float pitch = Mathf.Clamp(NormalizePitch(angles.x + d.y), minPitchAngle, maxPitchAngle);
            float yaw = angles.y - d.x;
            cachedTransform.localEulerAngles = new Vector3(pitch, yaw, angles.z);
        }
    }
}
