using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of the legacy screen-space GUI elements a camera's GUILayer draws. Created by the
    // engine only (AddComponent of a subclass). Main thread.
    public class GUIElement : Behaviour
    {
        // Whether the element covers the screen position (pixels, y up) as the camera sees it; the
        // whole window without a camera. Left and bottom edges inside, right and top outside.
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);

        // The element's rectangle in screen pixels.
        public Rect GetScreenRect(Camera camera)
        {
            Rect value;
            INTERNAL_CALL_GetScreenRect(this, camera, out value);
            return value;
        }

        public Rect GetScreenRect()
        {
            return GetScreenRect(null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetScreenRect(GUIElement self, Camera camera, out Rect value);
    }
}
