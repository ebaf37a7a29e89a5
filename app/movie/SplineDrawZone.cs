using VuzerAroved;

namespace AppMovie
{
    // The touch zone over the camera view: drags draw guide lines while drawing is allowed, and a
    // tap focuses in focus mode or else shoots (TakePictureMenu.OnViewTapped).
    public class SplineDrawZone : RezuZarozuzer
    {
        public TakePictureMenu menu;
        public UIWidget cameraView;

        static SplineManager Lines { get { return SplineManager.Instance; } }

        public void OnDragStart()
        {
            if (Lines.CanDraw && !Lines.IsDrawing)
                Lines.StartDraw();
        }

        public void OnDrag(Vector2 delta)
        {
            if (Lines.CanDraw && Lines.IsDrawing)
                Lines.Draw();
        }

        public void OnDragOut(GameObject target)
        {
            if (Lines.CanDraw && Lines.IsDrawing)
                Lines.StopDrawing();
        }

        public void OnDragEnd()
        {
            if (Lines.CanDraw && Lines.IsDrawing)
                Lines.StopDrawing();
        }

        public void OnClick()
        {
            menu.OnViewTapped(UICamera.lastHit.point);
        }
    }
}
