using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The camera component that draws the GUI elements and finds the one under a point. Main
    // thread.
    public sealed class GUILayer : Behaviour
    {
        // The topmost element of this camera under the screen position, or null (outside the
        // camera's viewport too).
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}
