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
            if (!usePhysics2D || !camera.orthographic)
                return false;
            // A zero direction queries the point under the ray's origin.
            data.Hit2D = Physics2D.Raycast(new Vector2(ray.origin.x, ray.origin.y), Vector2.zero, float.PositiveInfinity, ~ignoreLayerMask.value);
            data.Is2D = data.Hit2D.collider != null;
            return data.Is2D;
        }
    }
}
