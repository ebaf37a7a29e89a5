using VuzerAroved;

namespace GestureKitScripts
{
    // Turns a screen position into the scene object under it, trying its cameras in order.
    // Main thread only.
    [AddComponentMenu("GestureKit/Components/Screen Raycaster")]
    public class ScreenRaycaster : RezuZarozuzer
    {
        public Camera[] cameras;
        public LayerMask ignoreLayerMask;
        public float rayThickness = 0f;
        public bool usePhysics2D = true;

        void Start()
        {
            if (cameras == null || cameras.Length == 0)
                cameras = new Camera[] { Camera.main };
        }

        // The first hit over the usable cameras; data is cleared when none hits.
        public bool Raycast(Vector2 screenPos, out ScreenRaycastData data)
        {
            if (cameras != null)
            {
                for (int i = 0; i < cameras.Length; ++i)
                {
                    Camera camera = cameras[i];
                    if (camera == null || !camera.enabled || !camera.gameObject.activeInHierarchy)
                        continue;
                    if (Raycast(camera, screenPos, out data))
                        return true;
                }
            }
            data = new ScreenRaycastData();
            return false;
        }

        public bool Raycast(Camera camera, Vector2 screenPos, out ScreenRaycastData data)
        {
            Ray ray = camera.ScreenPointToRay(new Vector3(screenPos.x, screenPos.y, 0f));
            data = new ScreenRaycastData();
            // An orthographic camera looks at a 2D collider under the point before any 3D one,
            // even one standing in front of it.
            if (usePhysics2D && camera.orthographic && Raycast2D(ray, ref data))
                return true;
            return Raycast3D(ray, ref data);
        }

        bool Raycast2D(Ray ray, ref ScreenRaycastData data)
        {
            // A zero direction queries the point under the ray's origin.
            data.Hit2D = Physics2D.Raycast(new Vector2(ray.origin.x, ray.origin.y), Vector2.zero, float.PositiveInfinity, PickedLayers);
            data.Is2D = data.Hit2D.collider != null;
            return data.Is2D;
        }

        // A thickness makes the ray a sphere of that diameter, so thin objects near the
        // finger's ray are still picked.
        bool Raycast3D(Ray ray, ref ScreenRaycastData data)
        {
            if (rayThickness > 0f)
                return Physics.SphereCast(ray, rayThickness * 0.5f, out data.Hit, float.PositiveInfinity, PickedLayers);
            return Physics.Raycast(ray, out data.Hit, float.PositiveInfinity, PickedLayers);
        }

        int PickedLayers
        {
            get { return ~ignoreLayerMask.value; }
        }
    }
}
