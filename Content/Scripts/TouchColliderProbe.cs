using VuzerAroved;

namespace DerudContent
{
    // The widget toolkit's road of a touch in the engine demo: every touch that begins is turned
    // into a point on the plane z = 0 through the main camera and hit-tested with
    // Physics2D.OverlapPoint and OverlapPointAll; the line names the collider under it and how
    // many lie there. It also follows the demo's stack of crates: where the top crate is at a few
    // frames and when every crate sleeps.
    public class TouchColliderProbe : RezuZarozuzer
    {
        public Rigidbody2D[] crates;
        bool m_Settled;

        void Update()
        {
            LogTouches();
            LogStack();
        }

        void LogTouches()
        {
            // The demo's camera carries no main-camera tag: the first enabled camera is the view.
            Camera camera = Camera.main;
            if (camera == null && Camera.allCamerasCount > 0)
                camera = Camera.allCameras[0];
            if (camera == null)
                return;
            float toPlane = -camera.transform.position.z;
            for (int i = 0; i < Input.touchCount; ++i)
            {
                Touch touch = Input.GetTouch(i);
                if (touch.phase != TouchPhase.Began)
                    continue;
                Vector3 world = camera.ScreenToWorldPoint(new Vector3(touch.position.x, touch.position.y, toPlane));
                Vector2 point = new Vector2(world.x, world.y);
                Collider2D first = Physics2D.OverlapPoint(point);
                Collider2D[] all = Physics2D.OverlapPointAll(point);
                Debug.Log("run: touch " + touch.fingerId + " at frame " + Time.frameCount + " is over the 2D collider " +
                          (first != null ? first.name : "(none)") + " (" + all.Length + " under it)");
            }
        }

        void LogStack()
        {
            if (crates == null || crates.Length == 0)
                return;
            Rigidbody2D top = crates[crates.Length - 1];
            int frame = Time.frameCount;
            if (frame == 1 || frame == 30 || frame == 60 || frame == 120)
                Debug.Log("run: 2D crate stack at frame " + frame + ": top crate at y " + top.position.y.ToString("F2"));
            if (m_Settled)
                return;
            foreach (Rigidbody2D crate in crates)
            {
                if (crate.IsAwake())
                    return;
            }
            m_Settled = true;
            Debug.Log("run: 2D crate stack settled at frame " + frame + ": top crate at y " + top.position.y.ToString("F2"));
        }
    }
}
