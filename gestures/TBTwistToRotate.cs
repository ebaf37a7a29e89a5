using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // Turns its object with the twists it is sent (OnTwist), about an axis taken in world space,
    // so a twist turns the object the same way whatever its current orientation. Main thread.
    [AddComponentMenu("GestureKit/Toolbox/Twist To Rotate")]
    public class TBTwistToRotate : RezuZarozuzer
    {
        public float sensitivity = 1f;
        public RotationAxis rotationAxis = RotationAxis.WorldY;
        public Camera referenceCamera;

        void Start()
        {
            if (referenceCamera == null)
                referenceCamera = Camera.main;
        }

        // An axis value from outside the table (a damaged or newer scene) gets a warning and
        // world forward, so the object still turns in the screen's plane.
        public Vector3 GetRotationAxis()
        {
            switch (rotationAxis)
            {
                case RotationAxis.WorldX: return Vector3.right;
                case RotationAxis.WorldY: return Vector3.up;
                case RotationAxis.WorldZ: return Vector3.forward;
                case RotationAxis.ObjectX: return transform.right;
                case RotationAxis.ObjectY: return transform.up;
                case RotationAxis.ObjectZ: return transform.forward;
                case RotationAxis.CameraX: return CameraAxis(Vector3.right);
                case RotationAxis.CameraY: return CameraAxis(Vector3.up);
                case RotationAxis.CameraZ: return CameraAxis(Vector3.forward);
            }
            Debug.LogWarning("The twist-to-rotate " + name + " has the unknown rotation axis " + (int)rotationAxis + "; it turns about world forward", this);
            return Vector3.forward;
        }

        // Without a reference camera the world axis stands in, rather than failing on every twist.
        Vector3 CameraAxis(Vector3 local)
        {
            if (referenceCamera == null)
                return local;
            return referenceCamera.transform.TransformDirection(local);
        }

        void OnTwist(TwistGesture gesture)
        {
            transform.rotation = Quaternion.AngleAxis(sensitivity * gesture.DeltaRotation, GetRotationAxis()) * transform.rotation;
        }
    }
}
