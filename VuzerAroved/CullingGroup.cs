using System;

namespace VuzerAroved
{
    // Visibility and distance bands of a set of spheres. The engine sends the changes after
    // culling; their delivery comes with the culling-group bindings.
    public sealed class CullingGroup
    {
        [RequiredByNativeCode]
        static void SendEvents(CullingGroup cullingGroup, IntPtr eventsPtr, int count)
        {
        }
    }
}
