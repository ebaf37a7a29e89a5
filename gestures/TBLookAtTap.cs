using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // Turns its camera towards the scene point tapped: through its drag view when it has one,
    // so the view's smooth approach does the turning, else at once. Needs a tap recognizer on
    // its object. Main thread.
    [AddComponentMenu("GestureKit/Toolbox/Camera/Look At Tap")]
    public class TBLookAtTap : RezuZarozuzer
    {
        TBDragView dragView;

        void Awake()
        {
            dragView = GetComponent<TBDragView>();
        }

        void Start()
        {
            if (GetComponent<TapRecognizer>() == null)
            {
                Debug.LogWarning("The look-at-tap camera " + name + " has no tap recognizer on its object; it disables itself", this);
                enabled = false;
            }
        }

        // Without a main camera there is no ray to cast, so the tap is let pass. The ray goes
        // any distance and hits every layer, "Ignore Raycast" too.
        void OnTap(TapGesture gesture)
        {
            Camera camera = Camera.main;
            if (camera == null)
                return;
            RaycastHit hit;
            Ray ray = camera.ScreenPointToRay(new Vector3(gesture.Position.x, gesture.Position.y, 0f));
            if (!Physics.Raycast(ray, out hit, Mathf.Infinity, Physics.AllLayers))
                return;
            if (dragView != null)
                dragView.LookAt(hit.point);
            else
                transform.LookAt(hit.point);
        }
    }
}
