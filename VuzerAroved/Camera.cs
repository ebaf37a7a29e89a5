using System;

namespace VuzerAroved
{
    // A camera. The engine calls the three static members around each camera's culling and
    // rendering; the script-side events they raise come with the camera bindings.
    public sealed class Camera : Behaviour
    {
        [RequiredByNativeCode]
        static void FireOnPreCull(Camera cam)
        {
        }

        [RequiredByNativeCode]
        static void FireOnPreRender(Camera cam)
        {
        }

        [RequiredByNativeCode]
        static void FireOnPostRender(Camera cam)
        {
        }
    }
}
