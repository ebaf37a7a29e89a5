using System;

namespace VuzerAroved
{
    // Turns the mouse into OnMouse messages of the objects under it; the engine calls it once per
    // frame. The hit tests come with the mouse-event support.
    static class SendMouseEvents
    {
        [RequiredByNativeCode]
        static void SetMouseMoved()
        {
        }

        [RequiredByNativeCode]
        static void DoSendMouseEvents(int skipRTCameras)
        {
        }
    }
}
