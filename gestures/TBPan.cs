using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // Slides its camera in its own x-y plane by dragging, opposite to the finger so the content
    // follows it, within a move area's world bounds when one is set. Needs a drag recognizer on
    // its object. Main thread.
    [AddComponentMenu("GestureKit/Toolbox/Camera/Pan")]
    public class TBPan : RezuZarozuzer
    {
        public float sensitivity = 1f;
        public float smoothSpeed = 10f;
        public Collider moveArea;
        public Vector3 idealPosition;

        Transform cachedTransform;
        DragGesture activeDrag;

        public event PanEventHandler OnPan;

        void Awake()
        {
            cachedTransform = transform;
        }

        void Start()
        {
            idealPosition = cachedTransform.position;
            if (GetComponent<DragRecognizer>() == null)
            {
                Debug.LogWarning("The pan camera " + name + " has no drag recognizer on its object; it disables itself", this);
                enabled = false;
            }
        }

        void OnDrag(DragGesture gesture)
        {
            bool over = gesture.State == GestureRecognitionState.Failed || gesture.State == GestureRecognitionState.Ended;
            activeDrag = over ? null : gesture;
        }

        void Update()
        {
            if (activeDrag != null && activeDrag.DeltaMove != Vector2.zero)
                Pan(sensitivity * activeDrag.DeltaMove);
            idealPosition = ConstrainToMoveArea(idealPosition);
            if (smoothSpeed > 0f)
                cachedTransform.position = Vector3.Lerp(cachedTransform.position, idealPosition, Time.deltaTime * smoothSpeed);
            else
                cachedTransform.position = idealPosition;
        }

        // The move is in plain pixels times the sensitivity: world units per pixel.
        void Pan(Vector2 move)
        {
            Vector3 worldMove = cachedTransform.right * move.x + cachedTransform.up * move.y;
            idealPosition -= worldMove;
            if (OnPan != null)
                OnPan(this, worldMove);
        }

        public Vector3 ConstrainToMoveArea(Vector3 p)
        {
            if (moveArea == null)
                return p;
            Bounds bounds = moveArea.bounds;
            Vector3 min = bounds.min;
            Vector3 max = bounds.max;
            return new Vector3(Mathf.Clamp(p.x, min.x, max.x), Mathf.Clamp(p.y, min.y, max.y), Mathf.Clamp(p.z, min.z, max.z));
        }

        // The point of the camera's own x-y plane nearest p along its forward axis.
        public Vector3 ConstrainToPanningPlane(Vector3 p)
        {
            Vector3 local = cachedTransform.InverseTransformPoint(p);
            local.z = 0f;
            return cachedTransform.TransformPoint(local);
        }

        public void TeleportTo(Vector3 p)
        {
            idealPosition = ConstrainToPanningPlane(p);
            cachedTransform.position = idealPosition;
        }

        public void FlyTo(Vector3 p)
        {
            idealPosition = p;
        }
    }
}
