using VuzerAroved;

namespace GestureKitScripts
{
    // Moves its object with the drags it is sent (OnDrag): over a drag plane collider's surface
    // when one is set, else in the plane facing the camera through the object. A newer drag
    // takes the object over; the older one's updates and end are ignored. With a rigid body the
    // moves wait for the physics step and the body is kinematic, without gravity, while dragged.
    // Main thread.
    [AddComponentMenu("GestureKit/Toolbox/Drag To Move")]
    public class TBDragToMove : RezuZarozuzer
    {
        public Collider dragPlaneCollider;
        public float dragPlaneOffset = 0f;
        public Camera raycastCamera;
        public bool snapToFinger = false;
        public Vector3 physicsDragMove = Vector3.zero;

        bool dragging;
        Finger draggingFinger;
        bool savedUseGravity;
        bool savedIsKinematic;
        Rigidbody cachedRigidbody;
        bool rigidbodyLookedUp;

        public Rigidbody Rigidbody
        {
            get
            {
                if (!rigidbodyLookedUp)
                {
                    cachedRigidbody = GetComponent<Rigidbody>();
                    rigidbodyLookedUp = true;
                }
                return cachedRigidbody;
            }
        }

        public bool Dragging
        {
            get { return dragging; }
            set
            {
                if (value == dragging)
                    return;
                dragging = value;
                if (Rigidbody == null)
                    return;
                if (dragging)
                    HoldBody();
                else
                    ReleaseBody();
            }
        }

        void HoldBody()
        {
            savedUseGravity = Rigidbody.useGravity;
            savedIsKinematic = Rigidbody.isKinematic;
            Rigidbody.useGravity = false;
            Rigidbody.isKinematic = true;
        }

        void ReleaseBody()
        {
            Rigidbody.isKinematic = savedIsKinematic;
            Rigidbody.useGravity = savedUseGravity;
            Rigidbody.velocity = Vector3.zero;
        }

        void Start()
        {
            if (raycastCamera == null)
                raycastCamera = Camera.main;
        }

        void OnDrag(DragGesture gesture)
        {
            HandleDrag(gesture);
        }

        // A failed projection (the finger off the drag plane, or no camera) leaves worldPos at
        // refPos and answers false, so the object stays put while the drag goes on.
        public bool ProjectScreenPointOnDragPlane(Vector3 refPos, Vector2 screenPos, out Vector3 worldPos)
        {
            worldPos = refPos;
            if (raycastCamera == null)
                return false;
            Ray ray = raycastCamera.ScreenPointToRay(new Vector3(screenPos.x, screenPos.y, 0f));
            if (dragPlaneCollider != null)
                return ProjectOnCollider(ray, ref worldPos);
            Plane plane = new Plane(-raycastCamera.transform.forward, refPos);
            float distance;
            if (!plane.Raycast(ray, out distance))
                return false;
            worldPos = ray.GetPoint(distance);
            return true;
        }

        bool ProjectOnCollider(Ray ray, ref Vector3 worldPos)
        {
            RaycastHit hit;
            if (!dragPlaneCollider.Raycast(ray, out hit, float.MaxValue))
                return false;
            worldPos = hit.point + dragPlaneOffset * hit.normal;
            return true;
        }

        public void HandleDrag(DragGesture gesture)
        {
            if (!enabled || gesture.Fingers == null || gesture.Fingers.Count == 0)
                return;
            Finger finger = gesture.Fingers[0];
            if (gesture.State == GestureRecognitionState.Started)
            {
                Dragging = true;
                draggingFinger = finger;
                return;
            }
            if (!Dragging || finger != draggingFinger)
                return;
            if (gesture.State != GestureRecognitionState.InProgress)
            {
                Dragging = false;
                return;
            }
            Move(DragMove(finger));
        }

        Vector3 DragMove(Finger finger)
        {
            Vector3 from = transform.position;
            Vector3 to;
            if (snapToFinger)
                return ProjectScreenPointOnDragPlane(from, finger.Position, out to) ? to - from : Vector3.zero;
            Vector3 previous;
            if (!ProjectScreenPointOnDragPlane(from, finger.PreviousPosition, out previous))
                return Vector3.zero;
            if (!ProjectScreenPointOnDragPlane(from, finger.Position, out to))
                return Vector3.zero;
            return to - previous;
        }

        void Move(Vector3 move)
        {
            if (Rigidbody != null)
                physicsDragMove += move;
            else
                transform.position += move;
        }

        void FixedUpdate()
        {
            if (!Dragging || Rigidbody == null)
                return;
            Rigidbody.MovePosition(Rigidbody.position + physicsDragMove);
            physicsDragMove = Vector3.zero;
        }

        void OnDisable()
        {
            if (Dragging)
                Dragging = false;
        }
    }
}
