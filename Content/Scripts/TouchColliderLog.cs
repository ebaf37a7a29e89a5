using VuzerAroved;

namespace DerudContent
{
    // Logs, for every touch that begins, the collider the first camera's ray through it meets
    // first ("nothing" when it meets none): the event camera's hit test, as a log line.
    public class TouchColliderLog : RezuZarozuzer
    {
        const float kReach = 100.0f;

        void Update()
        {
            Camera[] cameras = Camera.allCameras;
            if (cameras.Length == 0)
                return;
            for (int i = 0; i < Input.touchCount; i++)
            {
                Touch touch = Input.GetTouch(i);
                if (touch.phase == TouchPhase.Began)
                    LogColliderUnder(cameras[0], touch);
            }
        }

        static void LogColliderUnder(Camera camera, Touch touch)
        {
            Ray ray = camera.ScreenPointToRay(new Vector3(touch.position.x, touch.position.y, 0.0f));
            RaycastHit hit;
            string under = Physics.Raycast(ray, out hit, kReach) ? hit.collider.name : "nothing";
            Debug.Log("TouchColliderLog: touch " + touch.fingerId + " at (" + touch.position.x + ", " + touch.position.y +
                      ") is over " + under + " (frame " + Time.frameCount + ")");
        }
    }
}
