using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // Zooms its camera by pinching: moves it along its forward axis, or narrows its field of view
    // (its orthographic size for an orthographic camera). Needs a pinch recognizer on its object.
    [AddComponentMenu("GestureKit/Toolbox/Camera/Pinch-Zoom")]
    public class TBPinchZoom : RezuZarozuzer
    {
        public enum ZoomMethod
        {
            Dolly = 0,
            FieldOfView = 1,
        }

        // The field of view and orthographic size never reach 0.
        const float MinLens = 0.1f;

        public ZoomMethod method = ZoomMethod.Dolly;
        public float zoomSpeed = 5f;
        public float minZoomAmount = 0f;
        public float maxZoomAmount = 50f;
        public float smoothSpeed = 4f;

        Camera cachedCamera;
        float idealZoomAmount;
        float zoomAmount;

        public Vector3 DefaultPos { get; set; }
        public float DefaultFov { get; set; }
        public float DefaultOrthoSize { get; set; }

        public Camera Camera
        {
            get
            {
                if (cachedCamera == null)
                    cachedCamera = GetComponent<Camera>();
                return cachedCamera;
            }
        }

        public float CameraFov
        {
            get { return Camera.fieldOfView; }
            set { Camera.fieldOfView = value; }
        }

        public float IdealZoomAmount
        {
            get { return idealZoomAmount; }
            set { idealZoomAmount = Mathf.Clamp(value, minZoomAmount, maxZoomAmount); }
        }

        public float ZoomAmount
        {
            get { return zoomAmount; }
            set
            {
                zoomAmount = Mathf.Clamp(value, minZoomAmount, maxZoomAmount);
                ApplyZoom();
            }
        }

        public float ZoomPercent { get { return (zoomAmount - minZoomAmount) / (maxZoomAmount - minZoomAmount); } }

        void Start()
        {
            if (GetComponent<PinchRecognizer>() == null)
            {
                Debug.LogWarning("The pinch-zoom camera " + name + " has no pinch recognizer on its object; it disables itself", this);
                enabled = false;
            }
            SetDefaults();
        }

        public void SetDefaults()
        {
            DefaultPos = transform.position;
            if (Camera == null)
                return;
            DefaultFov = Camera.fieldOfView;
            DefaultOrthoSize = Camera.orthographicSize;
        }

        void OnPinch(PinchGesture gesture)
        {
            IdealZoomAmount += zoomSpeed * gesture.Delta.Centimeters();
        }

        void Update()
        {
            ZoomAmount = Mathf.Lerp(zoomAmount, idealZoomAmount, Time.deltaTime * smoothSpeed);
        }

        void ApplyZoom()
        {
            if (method == ZoomMethod.Dolly)
            {
                transform.position = DefaultPos + zoomAmount * transform.forward;
                return;
            }
            if (Camera == null)
                return;
            if (Camera.orthographic)
                Camera.orthographicSize = Mathf.Max(DefaultOrthoSize - zoomAmount, MinLens);
            else
                CameraFov = Mathf.Max(DefaultFov - zoomAmount, MinLens);
        }
    }
}
